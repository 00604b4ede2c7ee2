#pragma once
// A light source at its object's pose. Directional lights shine along the
// object's forward (+z); the sun (RenderSettings::sun, else the brightest
// directional light) is the one that casts the shadow map. Point and spot
// lights reach `range` metres and fade smoothly to nothing there; the nearest
// few (by quality level) light each frame.
#include <vector>

#include "platform/core/Component.h"

enum class LightType { Directional, Point, Spot };
template <>
struct EnumNames<LightType> {
    static constexpr std::array names{"Directional", "Point", "Spot"};
};

class Light : public Component {
    FRONTLINE_COMPONENT(Light, Component)
public:
    LightType type = LightType::Directional;
    Rgba color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;   // multiplier of `color`
    float range = 10.0f;      // m (point and spot)
    float spotAngle = 30.0f;  // degrees, full cone (spot)
    bool shadows = true;      // the sun casts shadows when this is set

    // Enabled lights of the active scene, in the order they were enabled.
    static std::vector<Light*> AllLights();

    static void DeclareFields(FieldTable<Light>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
