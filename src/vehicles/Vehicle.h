#pragma once
#include "platform/core/Component.h"

// A drivable vehicle.
class Vehicle : public Component {
    FRONTLINE_COMPONENT(Vehicle, Component)
};
