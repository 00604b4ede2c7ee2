#pragma once
#include "platform/core/Component.h"

// A carried weapon or item.
class Weapon : public Component {
    FRONTLINE_COMPONENT(Weapon, Component)
};
