#pragma once
// A wheeled vehicle on wheel contacts: each wheel is chosen to be driven by
// the motor, turned by the steering, or both. Throttle against the way a wheel
// turns brakes it. The driver's CarInput() steers (x) and drives (y); without
// a driver the parking brake holds every wheel, and a burning car keeps the
// torques it had.
#include <vector>

#include "vehicles/Vehicle.h"

class WheelCollider;

class Car : public Vehicle {
    FRONTLINE_COMPONENT(Car, Vehicle)
public:
    struct WheelConfiguration {
        Ref<WheelCollider> collider;  // its first child is the visible wheel
        bool motor = false;           // driven by the motor
        bool steer = false;           // turned by the steering
        static void DeclareFields(FieldTable<WheelConfiguration>& f);
    };

    static constexpr float STEER_RATE = 5.0f;                      // full lock in 1 / STEER_RATE s
    static constexpr float MIN_BRAKE_RPM = 10.0f;                  // spin against the throttle that brakes
    static constexpr float BRAKE_TORQUE = 300.0f;                  // N·m
    static constexpr float PARKED_BRAKE_TORQUE = 120.0f;           // N·m with nobody at the wheel
    static constexpr float CAN_TURN_TOWARDS_DISTANCE_BIAS = 1.0f;  // m
    static constexpr float ALWAYS_REACHABLE_DISTANCE = 4.0f;       // m

    float extraStability = 0.5f;        // m the centre of mass is lowered when created
    float maxTorque = 300.0f;           // N·m at full throttle
    float maxSteer = 40.0f;             // degrees at full lock
    float wheelSteerMultiplier = 3.0f;  // steering-wheel model degrees per degree of wheel steer
    float turningRadius = 5.0f;         // m
    Ref<Object> steeringWheel;          // turned about its local z axis
    std::vector<WheelConfiguration> wheels;

    float steerAngle = 0.0f;   // degrees, now
    float enginePitch = 0.0f;  // the motor sound's pitch, now

    // Whether a point `deltaPosition` away is reachable within the turning circle.
    bool CanTurnTowards(const Vec3& deltaPosition) const;

    void DriverEntered() override;
    void DriverExited() override;
    void Die() override;

    static void DeclareFields(FieldTable<Car>& f);

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;  // the visible wheels follow the wheel contacts

private:
    void Drive(float& targetPitch);
    void SetBrakes(float torque);
};
