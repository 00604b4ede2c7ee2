#pragma once
// The level's day or night look. When the level starts it applies night (the
// authored `nightAtmosphere`, child "Night" shown) if the match asked for it,
// else day (the level's own render settings captured as they are, child "Day"
// shown), and remembers every light's intensity. Night vision blends the look
// towards bright green and brightens the lights; ResetAtmosphere returns to
// the base look and the remembered intensities.
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/RenderSettings.h"

class Light;

class TimeOfDay : public Component {
    FRONTLINE_COMPONENT(TimeOfDay, Component)
public:
    struct Atmosphere {
        Rgba sky{0.56f, 0.64f, 0.76f, 1}, equator{0.48f, 0.50f, 0.50f, 1}, ground{0.30f, 0.28f, 0.24f, 1};
        float fogDensity = 0.003f;  // per m, exponential squared (see RenderSettings)
        Rgba fog{0.70f, 0.78f, 0.86f, 1};
        SkyMaterial skyboxMaterial;

        static void DeclareFields(FieldTable<Atmosphere>& f);
    };
    struct LightRecord {
        Ref<Light> light;
        float intensity = 0;
    };

    static constexpr Rgba NIGHTVISION_COLOR{0, 1, 0, 1};
    static constexpr float NIGHTVISION_AMOUNT = 0.7f;
    static constexpr float NIGHTVISION_EXPOSURE = 1.1f;
    static constexpr float NIGHTVISION_LIGHT_SCALE = 4.0f;
    static constexpr float NIGHTVISION_LIGHT_ADD = 0.4f;

    static inline TimeOfDay* instance = nullptr;

    Atmosphere atmosphere;                    // the look applied now (day captured, or night)
    Atmosphere nightAtmosphere;               // authored
    bool testNight = false;                   // authored; not read by the game
    std::vector<Ref<Light>> lights;           // every light found when the level started
    std::vector<LightRecord> lightIntensity;  // each of those with its intensity then

    void ApplyDay();
    void ApplyNight();
    void ApplyAtmosphere(const Atmosphere& a);
    // Sets the render settings to `atmosphere` blended towards `target`; `atmosphere` itself is kept.
    void BlendAtmosphereColor(Rgba target, float amount, float extraExposure);
    // Night-vision goggles, on the singleton (nothing happens without one).
    static void ApplyNightvision();
    static void ResetAtmosphere();

    static void DeclareFields(FieldTable<TimeOfDay>& f);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowChild(const char* name, bool shown);
    void RestoreLights(bool nightVision);
};
