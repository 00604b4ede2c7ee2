#pragma once
// The scene's look beyond its objects: the three-colour ambient light, fog, the
// sky and the screen tint. Each scene has its own record (a new scene starts
// from the defaults below, a clear summer day); a level authors its own with a
// LevelLighting component. Colours are as seen on screen (sRGB).
#include "platform/core/Component.h"

class Light;

// The sky: a gradient from the ground colour below the horizon through the
// horizon colour to the zenith, a sun disc with a glow towards the sun light's
// direction, a thin cloud layer and, at night, stars.
struct SkyMaterial {
    Rgba zenithColor{0.18f, 0.38f, 0.74f, 1.0f};
    Rgba horizonColor{0.64f, 0.76f, 0.88f, 1.0f};
    Rgba groundColor{0.42f, 0.44f, 0.42f, 1.0f};
    Rgba sunColor{1.0f, 0.95f, 0.84f, 1.0f};
    float sunSize = 1.0f;     // degrees, radius of the disc
    float sunGlow = 0.6f;     // 0..1, brightness of the halo around it
    float cloudCover = 0.4f;  // 0..1
    Rgba cloudColor{1.0f, 1.0f, 1.0f, 1.0f};
    float stars = 0.0f;     // 0..1, brightness of the star field
    float exposure = 1.0f;  // multiplies the whole sky

    bool operator==(const SkyMaterial&) const = default;
    static void DeclareFields(FieldTable<SkyMaterial>& f);
};

struct RenderSettings {
    Rgba ambientSkyColor{0.56f, 0.64f, 0.76f, 1.0f};      // light from above
    Rgba ambientEquatorColor{0.48f, 0.50f, 0.50f, 1.0f};  // light from the horizon
    Rgba ambientGroundColor{0.30f, 0.28f, 0.24f, 1.0f};   // light from below
    bool fog = true;
    Rgba fogColor{0.70f, 0.78f, 0.86f, 1.0f};
    float fogDensity = 0.0022f;  // per m: visibility = exp(-(density × distance)²), as bots reckon it
    SkyMaterial skybox;
    Ref<Light> sun;               // the light that casts shadows; unset: the brightest directional light
    float shadowStrength = 0.8f;  // 0..1, how dark full shadow is relative to sunlight
    Rgba screenTint{0, 0, 0, 0};  // this frame's tint over the picture (see TintScreen)

    // The active scene's settings (a scratch record while no scene is active).
    static RenderSettings& Active();

    // Tints the whole picture of the frame being made with `tint` (alpha = coverage),
    // over any tint asked for earlier in the frame; the renderer clears it after
    // each frame. Call every frame the tint should show (the underwater camera does,
    // while it is below the surface).
    static void TintScreen(Rgba tint);

    // The sun in effect: `sun` if enabled, else the brightest enabled directional light.
    Light* Sun() const;

    static void DeclareFields(FieldTable<RenderSettings>& f);
};
