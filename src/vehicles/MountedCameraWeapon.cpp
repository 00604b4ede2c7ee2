/*
 * Turns the weapon each frame to where its user's controller faces, for bots and the player alike,
 * and limits the pitch in the parent's frame, so the limits move with the vehicle. The child
 * camera starts disabled; aiming switches it and holstering turns it off, both only when the user
 * is the player.
 */
#include "vehicles/MountedCameraWeapon.h"

#include "actors/Actor.h"
#include "platform/render/Camera.h"

void MountedCameraWeapon::DeclareFields(FieldTable<MountedCameraWeapon>& f) {
    f.Add("maxPitch", &MountedCameraWeapon::maxPitch).Add("minPitch", &MountedCameraWeapon::minPitch);
}

void MountedCameraWeapon::Awake() {
    MountedWeapon::Awake();
    camera = Ref<Camera>(GetComponentInChildren<Camera>(true));
    if (Camera* c = camera.Get()) {
        c->SetEnabled(false);
        c->depth = CAMERA_DEPTH;
    }
}

void MountedCameraWeapon::Update() {
    Weapon::Update();
    Actor* u = user.Get();
    ActorController* c = u ? u->controller.Get() : nullptr;
    if (!c) return;
    Transform& t = transform();
    const Vec3 facing = c->FacingDirection();
    // A zero facing gives LookRotation no direction, so the weapon keeps its last pose.
    if (math::SqrLength(facing) < 1e-8f) return;
    // 1. - 3. Along the user's facing, pitch limited, no roll.
    t.SetRotation(math::LookRotation(facing, math::UP));
    Vec3 e = t.LocalEulerAngles();
    // Brings the angle into (-180, 180] before the clamp: 350 becomes -10 and stays, 330 becomes
    // -30 and is held at the default minimum of -15.
    float x = math::Repeat(e.x, 360.0f);
    if (x > 180.0f) x -= 360.0f;
    t.SetLocalEulerAngles({math::Clamp(x, minPitch, maxPitch), e.y, e.z});
    // Rebuilt from the forward vector alone, since the local clamp under a tilted parent can leave
    // roll.
    t.SetRotation(math::LookRotation(t.Forward(), math::UP));
}

void MountedCameraWeapon::SetAiming(bool aim) {
    MountedWeapon::SetAiming(aim);
    if (userIsPlayer)
        if (Camera* c = camera.Get()) c->SetEnabled(aim);
}

void MountedCameraWeapon::Holster() {
    MountedWeapon::Holster();
    if (userIsPlayer)
        if (Camera* c = camera.Get()) c->SetEnabled(false);
}
