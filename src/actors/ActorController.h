#pragma once
// The brain's side of a soldier: the body (Actor) asks it every frame what to
// do and tells it what happened. Exactly two brains exist: AiActorController
// for bots and FpsActorController for the player. Vectors are world space.
#include "platform/core/Component.h"

class Actor;
class Seat;
class SpawnPoint;
class Weapon;
struct LoadoutSet;  // weapons/LoadoutSet.h

class ActorController : public Component {
    FRONTLINE_COMPONENT(ActorController, Component)
public:
    Ref<Actor> actor;  // the body this brain drives

    // Intentions the body reads.
    virtual Vec3 FacingDirection() = 0;     // aim direction; the body yaws toward it and shoots along it
    virtual bool UseMuzzleDirection() = 0;  // shoot along the muzzle instead of FacingDirection
    virtual Vec3 Velocity() = 0;            // m/s
    virtual bool OnGround() = 0;            // false skips the body's movement step
    virtual bool Fire() = 0;                // trigger held this frame
    virtual bool ProjectToGround() = 0;     // the body snaps itself to the ground below
    virtual Vec3 SwimInput() = 0;           // desired swim direction while ragdolled in water
    virtual Vec2 CarInput() = 0;            // x steering, y throttle
    virtual Vec4 HelicopterInput() = 0;     // yaw, throttle, roll, pitch
    virtual float Lean() = 0;
    virtual bool Crouch() = 0;
    virtual bool Aiming() = 0;
    virtual bool Reload() = 0;
    virtual bool IsSprinting() = 0;
    virtual SpawnPoint* SelectedSpawnPoint() = 0;  // null keeps the soldier dead until the next wave
    virtual Transform* WeaponParent() = 0;
    virtual LoadoutSet GetLoadout() = 0;
    virtual bool IsGroupedUp() = 0;

    // Notifications from the body.
    virtual void SwitchedToWeapon(Weapon* weapon) = 0;
    virtual void ReceivedDamage(float damage, float balanceDamage, const Vec3& point, const Vec3& direction,
                                const Vec3& force) = 0;
    virtual void DisableInput() = 0;
    virtual void EnableInput() = 0;  // called repeatedly during a get-up: must be idempotent
    virtual void StartSeated(Seat* seat) = 0;
    virtual void EndSeated(const Vec3& exitPosition, const Quat& flatFacing) = 0;
    virtual void StartRagdoll() = 0;
    virtual void GettingUp() = 0;
    virtual void EndRagdoll() = 0;
    virtual void Die() = 0;
    virtual void SpawnAt(const Vec3& position) = 0;
    virtual void ApplyRecoil(const Vec3& impulse) = 0;
    virtual void StartCrouch() = 0;
    virtual bool EndCrouch() = 0;  // true: the body may stand up now

    static void DeclareFields(FieldTable<ActorController>& f);
};
