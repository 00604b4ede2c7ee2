#pragma once
// A tracked vehicle: two independently driven sets of wheels steer it by
// skidding, the track models follow the first two wheels of their side and
// scroll with their spin, and the turret tower hangs on a joint that comes
// loose when the tank explodes. The driver's CarInput() (not clamped) drives
// it: y forward, x turns (full x on the spot). Its motor sound plays from the
// start; the driver only changes its pitch.
#include <vector>

#include "vehicles/Vehicle.h"

class Joint;
class OwnerIndicator;
class UvOffset;
class WheelCollider;

class Tank : public Vehicle {
    FRONTLINE_COMPONENT(Tank, Vehicle)
public:
    static constexpr float DEFAULT_WHEEL_HEIGHT = 0.743f;  // m, local y of a track's wheels at rest
    static constexpr float DEFAULT_TRACK_HEIGHT = 0.7f;    // m, local y of a track at rest
    static constexpr float WHEEL_DISTANCE = 4.13f;         // m between a side's wheels 0 and 1
    static constexpr float IDLE_BRAKE = 3.0f;              // N·m while the driver gives no input
    // Left with nobody at the controls it holds still: the idle brake alone lets
    // a tank creep down a slope (and off the edge of the level).
    static constexpr float PARKED_BRAKE = 10000.0f;  // N·m with no driver: the tracks locked
    static constexpr float DEAD_BRAKE = 100.0f;      // N·m on a wreck
    static constexpr float IDLE_PITCH = 0.7f;        // motor pitch with a driver at rest
    static constexpr float PITCH_RATE = 0.4f;        // per second

    std::vector<Ref<WheelCollider>> wheelCollidersLeft, wheelCollidersRight;  // [0], [1] place the track
    std::vector<Ref<Object>> autoDestroyOnKill;
    Ref<Object> tracksLeft, tracksRight;
    Ref<Joint> towerJoint;
    float maxTorque = 7000.0f;    // N·m per wheel
    float driveStiffness = 3.0f;  // forward friction stiffness while the driver gives input
    float extraStability = 1.0f;  // m the centre of mass is lowered when created
    Ref<UvOffset> trackOffsetLeft, trackOffsetRight;
    float trackUvSpeedMultiplier = 1.0f;  // texture scroll per unit of wheel rpm × radius
    Ref<Rigidbody> towerRigidbody;
    Ref<OwnerIndicator> ownerIndicator;

    float enginePitch = 0.0f;
    // What the last physics step gave the wheels, for tests and debug views.
    float leftTorque = 0.0f, rightTorque = 0.0f, brake = 0.0f, stiffness = 1.0f;

    void DriverEntered() override;
    void DriverExited() override;
    void Die() override;
    void Explode() override;

    static void DeclareFields(FieldTable<Tank>& f);

protected:
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;  // the tracks

private:
    void PlaceTrack(const std::vector<Ref<WheelCollider>>& wheels, Object* track, UvOffset* scroller);
    Routine BlowOffTower();
};
