#pragma once
// Keeps its object at the main camera's position (sky domes, weather around the eye).
#include "platform/core/Component.h"

class FollowMainCamera : public Component {
    FRONTLINE_COMPONENT(FollowMainCamera, Component)
protected:
    void LateUpdate() override;
};
