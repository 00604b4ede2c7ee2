/*
 * Keeps one RenderSettings record per scene and resolves what it leaves open. Active finds the
 * record, TintScreen blends into its screenTint, and Sun picks the light to use.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/Scene.h"
#include "platform/render/Light.h"

namespace {
struct RenderSettingsSystem : SceneSystem {
    RenderSettings settings;
};
}  // namespace

void SkyMaterial::DeclareFields(FieldTable<SkyMaterial>& f) {
    f.Add("zenithColor", &SkyMaterial::zenithColor)
        .Add("horizonColor", &SkyMaterial::horizonColor)
        .Add("groundColor", &SkyMaterial::groundColor)
        .Add("sunColor", &SkyMaterial::sunColor)
        .Add("sunSize", &SkyMaterial::sunSize)
        .Add("sunGlow", &SkyMaterial::sunGlow)
        .Add("cloudCover", &SkyMaterial::cloudCover)
        .Add("cloudColor", &SkyMaterial::cloudColor)
        .Add("stars", &SkyMaterial::stars)
        .Add("exposure", &SkyMaterial::exposure);
}

// screenTint is left out because it is state of the current frame, not an authored value.
void RenderSettings::DeclareFields(FieldTable<RenderSettings>& f) {
    f.Add("ambientSkyColor", &RenderSettings::ambientSkyColor)
        .Add("ambientEquatorColor", &RenderSettings::ambientEquatorColor)
        .Add("ambientGroundColor", &RenderSettings::ambientGroundColor)
        .Add("fog", &RenderSettings::fog)
        .Add("fogColor", &RenderSettings::fogColor)
        .Add("fogDensity", &RenderSettings::fogDensity)
        .Add("skybox", &RenderSettings::skybox)
        .Add("sun", &RenderSettings::sun)
        .Add("shadowStrength", &RenderSettings::shadowStrength);
}

// The scratch record is shared and keeps its values between calls; nothing copies it into a scene
// that becomes active later.
RenderSettings& RenderSettings::Active() {
    if (Scene* scene = Scene::Active()) return scene->System<RenderSettingsSystem>().settings;
    static RenderSettings scratch;
    return scratch;
}

void RenderSettings::TintScreen(Rgba t) {
    Rgba& c = Active().screenTint;
    float a = math::Clamp01(t.a);
    float out = a + c.a * (1.0f - a);
    // Both layers are fully transparent, and mix would divide by zero.
    if (out <= 0) return;
    // Straight-alpha "over": drawing the result once equals drawing both in turn.
    auto mix = [&](float tv, float cv) { return (tv * a + cv * c.a * (1.0f - a)) / out; };
    // Red at alpha 0.5 over black at 0.5 gives alpha 0.75 and red 0.5 / 0.75 = 0.67.
    c = {mix(t.r, c.r), mix(t.g, c.g), mix(t.b, c.b), out};
}

// Equal intensities keep the first light found. Returns null when no light qualifies.
Light* RenderSettings::Sun() const {
    if (Light* l = sun.Get(); l && l->IsActiveAndEnabled()) return l;
    Light* best = nullptr;
    for (Light* l : Light::AllLights())
        if (l->type == LightType::Directional && (!best || l->intensity > best->intensity)) best = l;
    return best;
}
