#pragma once
// The player's brain: reads touch controls and keys and drives the player's body.
#include "actors/ActorController.h"
#include "weapons/LoadoutSet.h"

class FpsActorController : public ActorController {
    FRONTLINE_COMPONENT(FpsActorController, ActorController)
public:
    static inline FpsActorController* instance = nullptr;

    void DisableCameras();
    void EnableCameras();
    void DisableAudioListener();
    void OpenLoadoutWhileDead();
    // A shot passed close to the player (the fly-by sound).
    void BulletFlyby(const Vec3& position, float pitch);

    // The contract.
    Vec3 FacingDirection() override;
    bool UseMuzzleDirection() override { return false; }
    Vec3 Velocity() override { return Vec3(0.0f); }
    bool OnGround() override { return true; }
    bool Fire() override { return false; }
    bool ProjectToGround() override { return false; }
    Vec3 SwimInput() override { return Vec3(0.0f); }
    Vec2 CarInput() override { return Vec2(0.0f); }
    Vec4 HelicopterInput() override { return Vec4(0.0f); }
    float Lean() override { return 0.0f; }
    bool Crouch() override { return false; }
    bool Aiming() override { return false; }
    bool Reload() override { return false; }
    bool IsSprinting() override { return false; }
    SpawnPoint* SelectedSpawnPoint() override;
    Transform* WeaponParent() override { return &transform(); }
    LoadoutSet GetLoadout() override { return {}; }
    bool IsGroupedUp() override { return false; }
    void SwitchedToWeapon(Weapon*) override {}
    void ReceivedDamage(float, float, const Vec3&, const Vec3&, const Vec3&) override {}
    void DisableInput() override {}
    void EnableInput() override {}
    void StartSeated(Seat*) override {}
    void EndSeated(const Vec3&, const Quat&) override {}
    void StartRagdoll() override {}
    void GettingUp() override {}
    void EndRagdoll() override {}
    void Die() override {}
    void SpawnAt(const Vec3&) override {}
    void ApplyRecoil(const Vec3&) override {}
    void StartCrouch() override {}
    bool EndCrouch() override { return true; }

    static void DeclareFields(FieldTable<FpsActorController>& f);

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
