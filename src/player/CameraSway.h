#pragma once
// A slow, small wander of a decorative camera about where it was placed.
#include "platform/core/Component.h"

class CameraSway : public Component {
    FRONTLINE_COMPONENT(CameraSway, Component)
public:
    static constexpr float AMPLITUDE = 0.1f;  // m
    static constexpr float TIME_SCALE = 0.001f;

protected:
    void Start() override { origin_ = transform().Position(); }
    void Update() override;

private:
    Vec3 origin_{0, 0, 0};
};
