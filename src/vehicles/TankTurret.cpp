/*
 * Aims the main gun by moving the targets of two joints and leaving the motion to physics. Each
 * frame Update reads the present targets, changes them by the user's input and writes them back,
 * so input builds up on the targets and not on the angles the parts have reached. Input and camera
 * swap are shared with MountedTurret. Each projectile spawned also pushes the tower's body.
 */
#include "vehicles/TankTurret.h"

#include "actors/Actor.h"
#include "platform/core/Random.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "vehicles/MountedTurret.h"

void TankTurret::DeclareFields(FieldTable<TankTurret>& f) {
    f.Add("camera", &TankTurret::camera)
        .Add("towerJoint", &TankTurret::towerJoint)
        .Add("cannonJoint", &TankTurret::cannonJoint);
}

void TankTurret::Awake() {
    MountedWeapon::Awake();
    rigidbody = Ref<Rigidbody>(GetComponent<Rigidbody>());
    if (Camera* c = camera.Get()) c->SetEnabled(false);
}

void TankTurret::Update() {
    Weapon::Update();
    ConfigurableJoint* tower = towerJoint.Get();
    if (!tower) return;
    // 1. Angles in [0, 360).
    HingeJoint* cannon = cannonJoint.Get();
    // Without a cannon hinge the tower still turns; only the elevation is skipped.
    const float e = cannon ? cannon->spring.targetPosition : 0.0f;
    const Vec3 target = math::EulerAngles(tower->targetRotation);
    const float yaw = target.z;
    // 2. - 4. At most MAX_TURN_DELTA a frame each way.
    const Vec2 input = GetInput();
    // From a yaw of 2 an input of 8 asks for -6 and is held at -3, which the next frame reads back
    // as 357.
    const float newYaw = math::Clamp(yaw - input.x, yaw - MAX_TURN_DELTA, yaw + MAX_TURN_DELTA);
    tower->targetRotation = math::Euler(target.x, target.y, newYaw);
    if (cannon) {
        float elevation = math::Clamp(e - input.y, e - MAX_TURN_DELTA, e + MAX_TURN_DELTA);
        // The hinge limits come last, so they win over the step limit: from 10 with an upper limit
        // of 12, an input of -8 goes to 18, then 15, then 12.
        elevation = math::Clamp(elevation, cannon->limits.min, cannon->limits.max);
        cannon->spring.targetPosition = elevation;
    }
}

Vec2 TankTurret::GetInput() const {
    return MountedTurret::TurnInput(*this, AI_INPUT_GAIN, MOUSE_INPUT_GAIN);
}

void TankTurret::Unholster() {
    MountedWeapon::Unholster();
    if (userIsPlayer) MountedTurret::SwapToGunnerCamera(camera.Get(), true);
}

void TankTurret::Holster() {
    MountedWeapon::Holster();
    // Called for bots as well; a gunner's camera that was off leaves the player's view unchanged.
    MountedTurret::SwapToGunnerCamera(camera.Get(), false);
}

Projectile* TankTurret::SpawnProjectile(const Vec3& direction) {
    // The recoil shoves the tower (and through its joint the hull) back.
    if (Rigidbody* rb = rigidbody.Get()) {
        const Transform* muzzle = configuration.muzzle ? &configuration.muzzle->transform() : &transform();
        // Pushing at the muzzle instead of the centre of mass also makes the tower rock. The kick
        // is a random vector up to randomKick long plus kickback straight against the firing
        // direction; as an impulse it moves a heavier tower less.
        rb->AddForceAtPosition(Random::InsideUnitSphere() * configuration.randomKick -
                                   muzzle->Forward() * configuration.kickback,
                               muzzle->Position(), ForceMode::Impulse);
    }
    return MountedWeapon::SpawnProjectile(direction);
}
