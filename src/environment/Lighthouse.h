#pragma once
// Turns its object about the world up axis, like a lighthouse lamp.
#include "platform/core/Component.h"

class Lighthouse : public Component {
    FRONTLINE_COMPONENT(Lighthouse, Component)
public:
    static constexpr float DEGREES_PER_SECOND = 40.0f;

protected:
    void LateUpdate() override;
};
