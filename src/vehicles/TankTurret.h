#pragma once
// The tank's main gun: a mounted weapon on the turret tower that turns the
// tower through its joint's drive (yaw) and lifts the barrel through its
// hinge's spring (elevation), each by at most MAX_TURN_DELTA degrees a frame,
// the elevation within the hinge's limits. Each shot kicks the tower back.
#include "vehicles/MountedWeapon.h"

class Camera;
class ConfigurableJoint;
class HingeJoint;
class Rigidbody;

class TankTurret : public MountedWeapon {
    FRONTLINE_COMPONENT(TankTurret, MountedWeapon)
public:
    static constexpr float MAX_TURN_DELTA = 5.0f;    // degrees per frame, yaw and elevation
    static constexpr float AI_INPUT_GAIN = 3.0f;     // on a bot's facing in the muzzle's frame
    static constexpr float MOUSE_INPUT_GAIN = 4.0f;  // on the mouse axes times sensitivity

    Ref<Camera> camera;                 // the gunner's view, or none
    Ref<ConfigurableJoint> towerJoint;  // its target rotation's third angle is the yaw
    Ref<HingeJoint> cannonJoint;        // its spring's target position is the elevation
    Ref<Rigidbody> rigidbody;           // the tower's body, on this object

    // Yaw and elevation change wanted this frame, degrees.
    Vec2 GetInput() const;
    void Unholster() override;
    void Holster() override;
    Projectile* SpawnProjectile(const Vec3& direction) override;

    static void DeclareFields(FieldTable<TankTurret>& f);

protected:
    void Awake() override;
    void Update() override;
};
