#pragma once
// A brain for tests: it answers the body's questions from plain fields a test
// sets, and records what the body told it. Commands (WalkTo, TurnTo, AimAt,
// FireAt, CrouchDown, StandUp) set those fields for the common moves.
#include <algorithm>
#include <string>
#include <vector>

#include "actors/Actor.h"
#include "actors/ActorController.h"
#include "platform/animation/Animator.h"
#include "weapons/WeaponManager.h"

class ScriptedBrain : public ActorController {
    FRONTLINE_COMPONENT(ScriptedBrain, ActorController)
public:
    // What the body reads.
    Vec3 facing{0, 0, 1};
    Vec3 velocity{0, 0, 0};
    bool onGround = true;
    bool fire = false, aim = false, reload = false, crouch = false, sprint = false;
    bool projectToGround = false;  // true keeps the body on the ground (needs a ground)
    bool mayStandUp = true;
    float lean = 0;
    Vec3 swim{0, 0, 0};
    Vec2 carInput{0, 0};               // x steering, y throttle, for the vehicle it drives
    Vec4 helicopterInput{0, 0, 0, 0};  // yaw, throttle, roll, pitch, for the helicopter it flies
    Ref<SpawnPoint> spawnPoint;
    Ref<Object>
        weaponParent;  // none: the animated right hand's grip if the body has one, else the brain's object
    WeaponManager::LoadoutSet loadout;
    bool groupedUp = false;

    // What the body said, in order.
    std::vector<std::string> calls;
    Vec3 lastRecoil{0, 0, 0};
    struct Damage {
        float health, balance;
        Vec3 point, direction, impactForce;
    };
    std::vector<Damage> damages;  // every ReceivedDamage
    bool inputEnabled = false;    // after EnableInput, until DisableInput
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    // Walks toward `target` at `speed` m/s and looks where it walks (or keeps
    // its facing when `look` is false); stops within 0.2 m.
    void WalkTo(const Vec3& target, float speed = 3.0f, bool look = true) {
        walkTarget_ = target;
        walkSpeed_ = speed;
        walking_ = true;
        lookWhereWalking_ = look;
    }
    bool Walking() const { return walking_; }
    void Stop() { walking_ = false, velocity = Vec3(0.0f); }
    void TurnTo(const Vec3& direction) { facing = direction; }
    // Looks at a world point from the body's chest and aims (or fires) at it.
    void AimAt(const Vec3& point) {
        LookAt(point);
        aim = true;
    }
    void FireAt(const Vec3& point) {
        LookAt(point);
        fire = true;
    }
    void HoldFire() { fire = false; }
    void CrouchDown() { crouch = true; }
    void StandUp() { crouch = false; }

    Vec3 FacingDirection() override { return facing; }
    bool UseMuzzleDirection() override { return false; }
    Vec3 Velocity() override { return velocity; }
    bool OnGround() override { return onGround; }
    bool Fire() override { return fire; }
    bool ProjectToGround() override { return projectToGround; }
    Vec3 SwimInput() override { return swim; }
    Vec2 CarInput() override { return carInput; }
    Vec4 HelicopterInput() override { return helicopterInput; }
    float Lean() override { return lean; }
    bool Crouch() override { return crouch; }
    bool Aiming() override { return aim; }
    bool Reload() override { return reload; }
    bool IsSprinting() override { return sprint; }
    SpawnPoint* SelectedSpawnPoint() override { return spawnPoint.Get(); }
    Transform* WeaponParent() override {
        if (!weaponParent && actor && actor->animator && actor->animator->Bind())
            if (Transform* hand = actor->animator->GetBoneTransform(HumanBone::RightHand))
                if (Transform* grip = hand->Find("WeaponGrip")) weaponParent = Ref<Object>(grip->object());
        return weaponParent ? &weaponParent->transform() : &transform();
    }
    WeaponManager::LoadoutSet GetLoadout() override { return loadout; }
    bool IsGroupedUp() override { return groupedUp; }
    void SwitchedToWeapon(Weapon*) override { calls.push_back("SwitchedToWeapon"); }
    void ReceivedDamage(float health, float balance, const Vec3& point, const Vec3& direction,
                        const Vec3& impactForce) override {
        calls.push_back("ReceivedDamage");
        damages.push_back({health, balance, point, direction, impactForce});
    }
    void DisableInput() override {
        calls.push_back("DisableInput");
        inputEnabled = false;
    }
    void EnableInput() override {
        calls.push_back("EnableInput");
        inputEnabled = true;
    }
    void StartSeated(Seat*) override { calls.push_back("StartSeated"); }
    void EndSeated(const Vec3&, const Quat&) override { calls.push_back("EndSeated"); }
    void StartRagdoll() override { calls.push_back("StartRagdoll"); }
    void GettingUp() override { calls.push_back("GettingUp"); }
    void EndRagdoll() override { calls.push_back("EndRagdoll"); }
    void Die() override { calls.push_back("Die"); }
    void SpawnAt(const Vec3&) override { calls.push_back("SpawnAt"); }
    void ApplyRecoil(const Vec3& impulse) override { lastRecoil = impulse; }
    void StartCrouch() override { calls.push_back("StartCrouch"); }
    bool EndCrouch() override { return mayStandUp; }

protected:
    void Update() override {
        if (!walking_ || !actor) return;
        Vec3 to = walkTarget_ - actor->transform().Position();
        to.y = 0;
        if (math::Length(to) < 0.2f) {
            Stop();
            return;
        }
        velocity = math::Normalized(to) * walkSpeed_;
        if (lookWhereWalking_) facing = math::Normalized(to);
    }

private:
    void LookAt(const Vec3& point) {
        if (!actor) return;
        // Armed, it aims as a rifleman does: from the muzzle.
        Vec3 from = actor->HasUnholsteredWeapon() ? actor->WeaponMuzzlePosition() : actor->CenterPosition();
        Vec3 d = point - from;
        if (math::SqrLength(d) > 1e-8f) facing = math::Normalized(d);
    }

    Vec3 walkTarget_{0, 0, 0};
    float walkSpeed_ = 3.0f;
    bool walking_ = false;
    bool lookWhereWalking_ = true;
};
