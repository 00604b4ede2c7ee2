#pragma once
// The body of a soldier: one per bot and one for the player. It owns health,
// balance, weapons, movement, animation, ragdoll and seat; its brain
// (`controller`) decides what it does. Every body starts dead and enters the
// battle only through SpawnAt from a spawn wave.
#include <array>

#include "actors/ActiveRaggy.h"
#include "actors/ActorController.h"
#include "actors/ActorIk.h"
#include "actors/Hurtable.h"
#include "match/util/Action.h"

class Weapon;
class Seat;

class Actor : public Hurtable {
    FRONTLINE_COMPONENT(Actor, Hurtable)
public:
    enum class TargetType { Infantry = 0, InfantryGroup = 1, Unarmored = 2, Armored = 3, Air = 4 };

    static constexpr float MOVEMENT_LERP_SPEED = 5.0f;
    static constexpr float TURN_MOVEMENT_FORWARD_SLERP = 2.0f;
    static constexpr float CLAMP_FACING_ANGLE = 50.0f;              // degrees
    static constexpr float OFFSET_RETURN_SPEED = 2.0f;              // m/s
    static constexpr float PROJECT_TO_GROUND_THRESHOLD = 1.5f;      // m
    static constexpr float PROJECT_TO_GROUND_RADIUS = 0.3f;         // m
    static constexpr float AUTO_MOVE_FALL_PROJECT_DISTANCE = 4.0f;  // m
    static constexpr float RAGDOLL_DRIVE_SPRING = 700.0f;
    static constexpr float RAGDOLL_DRIVE_DAMPING = 3.0f;
    static constexpr float RAGDOLL_DEAD_DRIVE_SPRING = 50.0f;
    static constexpr float RAGDOLL_DEAD_DRIVE_DAMPING = 1.0f;
    static constexpr float BALANCE_GAIN_PER_SECOND = 10.0f;
    static constexpr float LQ_CAMERA_DISTANCE = 12000.0f;  // divided by the vertical field of view in degrees
    static constexpr float LQ_UPDATE_RATE = 0.2f;          // s
    static constexpr int AIM_ANIMATION_LAYER = 1;
    static constexpr int CROUCH_ANIMATION_LAYER = 2;
    static constexpr int RAGDOLL_ANIMATION_LAYER = 3;
    static constexpr float SWIM_SPEED = 30.0f;
    static constexpr const char* key_Reward = "ResupplyAmmo_Reward";
    static constexpr int WEAPON_SLOTS = 5;

    // Authored.
    Ref<ActorController> controller;
    Ref<ActiveRaggy> ragdoll;
    bool autoMoveActor = true;  // false for a body its brain's own motor moves

    // State.
    float deathTimestamp = 0;  // game time of the last death; for new bots the first-spawn moment
    float health = 100;
    float balance = 100;  // below 0 knocks the body over; -100..100
    bool dead = true;
    bool fallenOver = false;
    Ref<ActorIk> ik;
    Vec2 movement{0, 0};
    Vec3 parentOffset{0, 0, 0};
    Ref<Object> originalParent;
    _Action fallAction{3.0f};
    _Action stopFallAction{0.5f};
    _Action getupAction{2.0f};
    _Action highlightAction{4.0f};
    _Action hurtAction{0.6f};
    bool wasCrouching = false;
    bool inWater = false;
    Ref<Weapon> activeWeapon;
    std::array<Ref<Weapon>, WEAPON_SLOTS> weapons;
    int activeWeaponSlot = 0;
    std::array<int, WEAPON_SLOTS> spareAmmo{};
    bool wasFiring = false;
    bool aiming = false;
    _Action aimingAction{0.2f};
    bool hasAmmoBox = false;
    int ammoBoxSlot = 0;
    bool hasMedipack = false;
    int medipackSlot = 0;
    bool aiControlled = false;
    bool needsResupply = false;
    Ref<Seat> seat;
    _Action cannotEnterVehicleAction{1.0f};
    bool lqUpdate = false;
    float lastUpdate = 0;
    float nextLqUpdateTime = 0;
    float lqUpdatePhase = 0;
    int id = 0;  // registration number in the match (1, 2, ...), for logs and debug views

    // Health, damage and death.
    bool Damage(float healthDamage, float balanceDamage, bool piercing, const Vec3& point,
                const Vec3& direction, const Vec3& impactForce) override;
    void Die(const Vec3& impactForce);
    void Hurt(float x);
    void KnockOver(const Vec3& force);
    void ApplyRigidbodyForce(const Vec3& force);
    bool ResupplyHealth();
    void SpawnAt(const Vec3& position);
    void SetTeam(int newTeam);
    virtual TargetType GetTargetType();
    void Highlight() { highlightAction.Start(); }
    bool IsHighlighted() const { return !highlightAction.TrueDone(); }
    void UpdateHealthUi();
    bool IsSeated() const;
    bool IsPlayer() const { return !aiControlled; }

    // Where and how fast.
    virtual Vec3 Position();
    virtual Vec3 CenterPosition();
    virtual Vec3 Velocity();
    bool StandingStill() { return math::SqrLength(Velocity()) < 0.1f; }
    virtual void ApplyRecoil(const Vec3& impulse);

    // Falling over.
    void FallOver();

    // Weapons and ammunition (slots 0 primary, 1 secondary, 2-4 gear).
    void SpawnLoadoutWeapons();
    void SpawnWeapon(const std::optional<WeaponManager::WeaponEntry>& entry, int slotNumber);
    void SwitchToFirstAvailableWeapon();
    void SwitchWeapon(int slot);
    void NextWeapon();
    void PreviousWeapon();
    void Unholster(Weapon* weapon);
    void HolsterActiveWeapon();
    void DropWeapon(Weapon* weapon);
    bool HasWeaponInSlot(int i) const;
    bool HasUnholsteredWeapon() const;
    bool IsAiming() const { return aiming; }
    Vec3 WeaponMuzzlePosition();
    int RemainingSpareAmmoFor(const Weapon* weapon) const;
    int RemoveSpareAmmo(int howmuch, int slot);
    void AmmoChanged();
    void ResupplyAmmo();
    void Reweard_AddAmmo();
    void ResupplyAmmo_Reward();
    void UpdateAmmoUi();
    void UpdateWeapon();

    // Emotes.
    void EmoteHail() { Emote("hail"); }
    void EmoteRegroup() { Emote("regroup"); }
    void EmoteMove() { Emote("move"); }
    void EmoteHalt() { Emote("halt"); }
    // The last emote trigger fired, for tests and debug views.
    const std::string& LastEmote() const { return lastEmote_; }

    static void DeclareFields(FieldTable<Actor>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Emote(const char* trigger);
    bool CanSwitchWeapons() const;
    void Resupply(int roundsPerResupply);
    std::string lastEmote_;
};

template <>
struct EnumNames<Actor::TargetType> {
    static constexpr std::array<const char*, 5> names{"Infantry", "InfantryGroup", "Unarmored", "Armored",
                                                      "Air"};
};
