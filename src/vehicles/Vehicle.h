#pragma once
#include "actors/TargetType.h"
#include "platform/core/Component.h"

// A drivable vehicle.
class Vehicle : public Component {
    FRONTLINE_COMPONENT(Vehicle, Component)
public:
    float health = 1000.0f;
    bool dead = false;
    TargetType targetType = TargetType::Unarmored;  // how soldiers and weapons judge it
    virtual void Damage(float amount);
    static void DeclareFields(FieldTable<Vehicle>& f) { f.Add("health", &Vehicle::health); }
};
