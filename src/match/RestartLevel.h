#pragma once
#include "platform/core/Component.h"

// Reloads the current level when I is pressed.
class RestartLevel : public Component {
    FRONTLINE_COMPONENT(RestartLevel, Component)
protected:
    void Update() override;
};
