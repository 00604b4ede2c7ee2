/*
 * Applies a base look at Start and lets night vision be laid over it and taken off again. ApplyDay
 * and ApplyNight both end in ApplyAtmosphere, which stores the look in `atmosphere` and writes it
 * to the active RenderSettings. The night-vision blend writes the settings alone, so
 * ResetAtmosphere can put the stored look back. Lights follow the same scheme through records
 * taken in Start, which sets up the probes last, when look and records are ready.
 */
#include "environment/TimeOfDay.h"

#include "environment/ReflectionProber.h"
#include "match/GameManager.h"
#include "platform/render/Light.h"

void TimeOfDay::Atmosphere::DeclareFields(FieldTable<Atmosphere>& f) {
    f.Add("sky", &Atmosphere::sky)
        .Add("equator", &Atmosphere::equator)
        .Add("ground", &Atmosphere::ground)
        .Add("fogDensity", &Atmosphere::fogDensity)
        .Add("fog", &Atmosphere::fog)
        .Add("skyboxMaterial", &Atmosphere::skyboxMaterial);
}

void TimeOfDay::DeclareFields(FieldTable<TimeOfDay>& f) {
    f.Add("nightAtmosphere", &TimeOfDay::nightAtmosphere).Add("testNight", &TimeOfDay::testNight);
}

void TimeOfDay::Awake() {
    instance = this;
}

void TimeOfDay::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void TimeOfDay::Start() {
    if (GameManager::instance && GameManager::instance->nightMode)
        ApplyNight();
    else
        ApplyDay();
    lights.clear();
    lightIntensity.clear();
    std::vector<Light*> found = Light::AllLights();
    lightIntensity.reserve(found.size());
    for (Light* l : found) {
        lights.push_back(l);
        lightIntensity.push_back({l, l->intensity});
    }
    if (ReflectionProber::instance) ReflectionProber::instance->SetupProbes();
}

void TimeOfDay::ShowChild(const char* name, bool shown) {
    if (Transform* child = transform().Find(name)) child->object().SetActive(shown);
}

void TimeOfDay::ApplyDay() {
    ShowChild("Day", true);
    ShowChild("Night", false);
    const RenderSettings& s = RenderSettings::Active();
    // The settings are captured and written straight back, so the picture stays the same but
    // `atmosphere` now holds it for a reset. Called during night vision, this would capture the
    // tinted colours as the base.
    Atmosphere captured;
    captured.sky = s.ambientSkyColor;
    captured.equator = s.ambientEquatorColor;
    captured.ground = s.ambientGroundColor;
    captured.fog = s.fogColor;
    captured.fogDensity = s.fogDensity;
    captured.skyboxMaterial = s.skybox;
    ApplyAtmosphere(captured);
}

void TimeOfDay::ApplyNight() {
    ShowChild("Day", false);
    ShowChild("Night", true);
    ApplyAtmosphere(nightAtmosphere);
}

void TimeOfDay::ApplyAtmosphere(const Atmosphere& a) {
    atmosphere = a;
    RenderSettings& s = RenderSettings::Active();
    s.ambientSkyColor = a.sky;
    s.ambientEquatorColor = a.equator;
    s.ambientGroundColor = a.ground;
    s.fogColor = a.fog;
    s.fogDensity = a.fogDensity;
    s.skybox = a.skyboxMaterial;  // a copy: later edits never reach the authored record
}

void TimeOfDay::BlendAtmosphereColor(Rgba target, float amount, float extraExposure) {
    const float t = math::Clamp01(amount);
    const float k = 1.0f + extraExposure;
    // Moves each channel towards the target, then scales it. For the default sky with amount 0.7
    // and exposure 1.1, green becomes (0.64 + 0.36 * 0.7) * 2.1, about 1.87, so results can exceed
    // 1.
    auto blend = [&](const Rgba& base, float scale) {
        return Rgba{(base.r + (target.r - base.r) * t) * scale, (base.g + (target.g - base.g) * t) * scale,
                    (base.b + (target.b - base.b) * t) * scale, (base.a + (target.a - base.a) * t) * scale};
    };
    RenderSettings& s = RenderSettings::Active();
    s.ambientSkyColor = blend(atmosphere.sky, k);
    s.ambientEquatorColor = blend(atmosphere.equator, k);
    s.ambientGroundColor = blend(atmosphere.ground, k);
    // Fog takes the tint without the exposure boost.
    s.fogColor = blend(atmosphere.fog, 1.0f);
}

void TimeOfDay::RestoreLights(bool nightVision) {
    // Starts from the recorded intensity, not the current one, so repeated calls do not pile up:
    // 1.0 gives 4.4 each time. Lights added after Start have no record and keep their intensity.
    for (const LightRecord& r : lightIntensity)
        if (Light* l = r.light.Get())
            l->intensity =
                nightVision ? r.intensity * NIGHTVISION_LIGHT_SCALE + NIGHTVISION_LIGHT_ADD : r.intensity;
}

void TimeOfDay::ApplyNightvision() {
    TimeOfDay* self = instance;
    if (!self) return;
    self->BlendAtmosphereColor(NIGHTVISION_COLOR, NIGHTVISION_AMOUNT, NIGHTVISION_EXPOSURE);
    if (ReflectionProber::instance) ReflectionProber::instance->SwitchToNightVision();
    self->RestoreLights(true);
}

void TimeOfDay::ResetAtmosphere() {
    TimeOfDay* self = instance;
    if (!self) return;
    // The argument is the member itself, so `atmosphere` keeps its value and only the render
    // settings change.
    self->ApplyAtmosphere(self->atmosphere);
    if (ReflectionProber::instance) ReflectionProber::instance->Reset();
    self->RestoreLights(false);
}
