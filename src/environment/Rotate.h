#pragma once
// Turns its body about the world up axis every physics step (a kinematic move
// of the rotation, so the physics mirror of the object follows it).
#include "platform/core/Component.h"

class Rotate : public Component {
    FRONTLINE_COMPONENT(Rotate, Component)
public:
    static constexpr float DEGREES_PER_SECOND = 20.0f;

protected:
    void FixedUpdate() override;
};
