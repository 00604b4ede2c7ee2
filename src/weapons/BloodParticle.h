#pragma once
// A drop of blood thrown from a wound: flies under gravity until it strikes
// the level and leaves a blood decal of its soldier's team there.
#include "platform/core/Component.h"
#include "platform/physics/Layers.h"

class BloodParticle : public Component {
    FRONTLINE_COMPONENT(BloodParticle, Component)
public:
    static constexpr int LAYER_MASK = Layers::MASK_LEVEL;
    static constexpr float LIFETIME = 5.0f;  // s

    float expires = 0;       // s
    Vec3 velocity{0, 0, 0};  // m/s
    int team = -1;

protected:
    void Start() override;
    void Update() override;
};
