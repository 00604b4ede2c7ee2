#pragma once
// A boat floats by its sample points: each one below the water surface pushes
// it up at the point a metre above it, in proportion to its depth (full at
// floatDepth), and the water there damps its bobbing. Under a driver it runs its motor and, while afloat,
// goes where the driver's CarInput() points: y drives along the bow at up to `speed`, x turns at up to
// `turnSpeed`.
#include <vector>

#include "vehicles/Vehicle.h"

class Boat : public Vehicle {
    FRONTLINE_COMPONENT(Boat, Vehicle)
public:
    static constexpr float SAMPLER_LIFT_HEIGHT = 1.0f;  // m above a sampler where its push acts
    static constexpr float DRIVEN_PITCH = 0.7f;         // motor pitch with a driver
    static constexpr float THRUST_RESPONSE = 0.8f;      // 1/s: how fast the boat reaches the wanted speed
    static constexpr float TURN_RESPONSE = 1.5f;        // 1/s: the same for the turn
    static constexpr int MIN_SAMPLERS_AFLOAT = 3;       // in water, for `inWater`
    static constexpr float WATER_DAMPING = 4.0f;        // 1/s on vertical motion with every sampler wet
    static constexpr float REST_SPEED = 0.05f;          // m/s (and rad/s) under which she is at rest
    static constexpr float REST_TIME = 2.0f;            // s at rest before she sleeps

    float floatAcceleration = 10.0f;  // m/s² up from a fully submerged set of samplers
    float floatDepth = 0.5f;          // m at which a sampler gives its full share
    float speed = 5.0f;               // m/s at full throttle
    float turnSpeed = 5.0f;           // degrees per second at full lock and full way
    float stability = 1.0f;           // m: the centre of mass is (0, -stability, 0)
    std::vector<Ref<Object>> floatingSamplers;

    bool inWater = false;     // more than two samplers are in water
    float audioPitch = 1.0f;  // the motor sound's pitch, now

    void DriverEntered() override;

    static void DeclareFields(FieldTable<Boat>& f);

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void Float(bool push);   // counts the wet samplers; pushes when `push`
    float restTime_ = 0.0f;  // s at rest with nobody aboard
    void Propel(float dt);
};
