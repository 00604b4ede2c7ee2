#include "platform/render/WaterSurface.h"

#include "platform/render/EnabledList.h"

void WaterSurface::DeclareFields(FieldTable<WaterSurface>& f) {
    f.Add("size", &WaterSurface::size)
        .Add("deepColor", &WaterSurface::deepColor)
        .Add("shallowColor", &WaterSurface::shallowColor)
        .Add("opacity", &WaterSurface::opacity)
        .Add("waveScale", &WaterSurface::waveScale);
}

void WaterSurface::OnEnable() {
    EnabledList<WaterSurface>::Add(this);
}
void WaterSurface::OnDisable() {
    EnabledList<WaterSurface>::Remove(this);
}
