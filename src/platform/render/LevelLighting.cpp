/*
 * Overwrites the active render settings on Awake, carrying the current screen tint across the
 * whole-record copy.
 */
#include "platform/render/LevelLighting.h"

void LevelLighting::DeclareFields(FieldTable<LevelLighting>& f) {
    f.Add("settings", &LevelLighting::settings);
}

void LevelLighting::Awake() {
    RenderSettings& active = RenderSettings::Active();
    Rgba tint = active.screenTint;
    active = settings;
    active.screenTint = tint;
}
