/*
 * Declares a water plane's size and look as named fields, and puts the component in the list of
 * enabled surfaces while it is enabled.
 */
#include "platform/render/WaterSurface.h"

#include "platform/render/EnabledList.h"

void WaterSurface::Look::DeclareFields(FieldTable<Look>& f) {
    f.Add("deepColor", &Look::deepColor)
        .Add("shallowColor", &Look::shallowColor)
        .Add("opacity", &Look::opacity)
        .Add("waveScale", &Look::waveScale);
}

void WaterSurface::DeclareFields(FieldTable<WaterSurface>& f) {
    f.Add("size", &WaterSurface::size).Add("look", &WaterSurface::look);
}

void WaterSurface::OnEnable() {
    EnabledList<WaterSurface>::Add(this);
}
void WaterSurface::OnDisable() {
    EnabledList<WaterSurface>::Remove(this);
}
