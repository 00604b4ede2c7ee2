#pragma once
// The bot brain. It answers the body's questions (ActorController) and does its
// thinking in routines on timers of their own.
#include <array>
#include <memory>

#include "actors/ActorController.h"
#include "match/util/Action.h"

class Squad;

class AiActorController : public ActorController {
    FRONTLINE_COMPONENT(AiActorController, ActorController)
public:
    static constexpr float SELECT_NON_FRONTLINE_SPAWN_CHANCE = 0.3f;
    // Loadout name pools (catalogue names; repeats are weights).
    static constexpr std::array<const char*, 6> primaryWeaponNames{"突击步枪", "突击步枪", "76鹰",
                                                                    "狙击枪",   "冲锋枪",   "侦察枪"};
    static constexpr std::array<const char*, 1> secondaryWeaponNames{"手枪"};
    static constexpr std::array<const char*, 10> gearNames{"导弹一号", "导弹一号", "碎片雷", "碎片雷", "碎片雷",
                                                            "手雷",     "弹药包",   "弹药包", "医疗包", "医疗包"};

    // The bots' shared tuning tables.
    static void SetupParameters();

    Ref<Object> weaponParent;  // where the body's weapons hang (the right hand's grip); none: this object
    Ref<Object> eye;           // where the bot looks from (between the eyes); none: this object

    std::shared_ptr<Squad> squad;
    bool squadLeader = false;  // plays the move-order and halt gestures

    void AssignedToSquad(std::shared_ptr<Squad> newSquad);
    // A shot passed close: the direction points back toward the shooter.
    void MarkTakingFireFrom(const Vec3& direction);
    bool IsTakingFire() const { return !takingFireAction.TrueDone(); }
    _Action takingFireAction{3.0f};
    Vec3 takingFireDirection{0, 0, 0};
    void EmoteHailLeader();
    bool IsSquadLeader() const;
    bool InSquad() const { return squad != nullptr; }

    // The contract.
    Vec3 FacingDirection() override;
    bool UseMuzzleDirection() override { return false; }
    Vec3 Velocity() override;
    bool OnGround() override { return true; }
    bool Fire() override { return false; }
    bool ProjectToGround() override { return true; }
    Vec3 SwimInput() override { return Vec3(0.0f); }
    Vec2 CarInput() override { return Vec2(0.0f); }
    Vec4 HelicopterInput() override { return Vec4(0.0f); }
    float Lean() override { return 0.0f; }
    bool Crouch() override { return false; }
    bool Aiming() override { return false; }
    bool Reload() override { return false; }
    bool IsSprinting() override { return false; }
    SpawnPoint* SelectedSpawnPoint() override;
    Transform* WeaponParent() override;
    WeaponManager::LoadoutSet GetLoadout() override;
    bool IsGroupedUp() override;
    void SwitchedToWeapon(Weapon*) override {}
    void ReceivedDamage(float, float, const Vec3&, const Vec3&, const Vec3&) override {}
    void DisableInput() override {}
    void EnableInput() override {}
    void StartSeated(Seat*) override {}
    void EndSeated(const Vec3&, const Quat&) override {}
    void StartRagdoll() override {}
    void GettingUp() override {}
    void EndRagdoll() override {}
    void Die() override;
    void SpawnAt(const Vec3&) override {}
    void ApplyRecoil(const Vec3&) override {}
    void StartCrouch() override {}
    bool EndCrouch() override { return true; }

    static void DeclareFields(FieldTable<AiActorController>& f);
};
