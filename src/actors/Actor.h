#pragma once
// The body of a soldier: one per bot and one for the player. It owns health,
// balance, weapons, movement, animation, ragdoll and seat; its brain
// (`controller`) decides what it does. Every body starts dead and enters the
// battle only through SpawnAt from a spawn wave.
//
// Sections (Actor.cpp unless noted): creation, spawn and team; damage and
// death; the frame (water, low quality, facing, movement, offset) and the
// physics step (swimming) in ActorMovement.cpp; falling over and getting up in
// ActorRagdoll.cpp; seats in ActorSeat.cpp; weapons in ActorWeapons.cpp.
//
// Optional parts (animator, ragdoll, rigid bodies, skinned renderers, IK) are
// tested and skipped when absent, so a bare Actor with a brain works in tests.
#include <array>
#include <optional>
#include <string>

#include "actors/ActiveRaggy.h"
#include "actors/ActorController.h"
#include "actors/ActorIk.h"
#include "actors/Hurtable.h"
#include "actors/TargetType.h"
#include "match/util/Action.h"

class Animator;
class Button;
class Collider;
class Rigidbody;
class Seat;
class SkinnedMeshRenderer;
class Vehicle;
class Weapon;
struct WeaponEntry;  // weapons/WeaponEntry.h

class Actor : public Hurtable {
    FRONTLINE_COMPONENT(Actor, Hurtable)
public:
    using TargetType = ::TargetType;

    static constexpr float MOVEMENT_LERP_SPEED = 5.0f;              // 1/s, walk blend smoothing
    static constexpr float TURN_MOVEMENT_FORWARD_SLERP = 2.0f;      // 1/s, turn toward the walk
    static constexpr float CLAMP_FACING_ANGLE = 50.0f;              // degrees the aim may lead the body
    static constexpr float OFFSET_RETURN_SPEED = 2.0f;              // m/s
    static constexpr float PROJECT_TO_GROUND_THRESHOLD = 1.5f;      // m above the feet the ground cast starts
    static constexpr float PROJECT_TO_GROUND_RADIUS = 0.3f;         // m
    static constexpr float AUTO_MOVE_FALL_PROJECT_DISTANCE = 4.0f;  // m of cast past which the body falls
    static constexpr float PROJECT_TO_GROUND_CAST_DISTANCE = 15.0f;  // m
    static constexpr float RAGDOLL_DRIVE_SPRING = 700.0f;
    static constexpr float RAGDOLL_DRIVE_DAMPING = 3.0f;
    static constexpr float RAGDOLL_DEAD_DRIVE_SPRING = 50.0f;
    static constexpr float RAGDOLL_DEAD_DRIVE_DAMPING = 1.0f;
    static constexpr float BALANCE_GAIN_PER_SECOND = 10.0f;
    static constexpr float LQ_CAMERA_DISTANCE = 12000.0f;  // divided by the vertical field of view in degrees
    static constexpr float LQ_UPDATE_RATE = 0.2f;          // s between full updates in low quality
    static constexpr int AIM_ANIMATION_LAYER = 1;
    static constexpr int CROUCH_ANIMATION_LAYER = 2;
    static constexpr int RAGDOLL_ANIMATION_LAYER = 3;
    static constexpr float SWIM_SPEED = 30.0f;
    static constexpr float WATER_TEST_HEIGHT = 0.5f;       // m above the centre tested for water
    static constexpr float STANDING_CENTER_HEIGHT = 1.0f;  // m, the centre above the feet of a standing body
    static constexpr float POSE_SETTLE_TIME = 1.0f;  // s an unseen body is posed after a change of stance
    static constexpr float DEEP_WATER_PROBE_DISTANCE = 4.0f;  // m below a swimmer searched for the bottom
    static constexpr float STILL_SPEED_SQR = 0.1f;            // (m/s)², StandingStill below it
    static constexpr float MOVING_SPEED = 0.1f;               // m/s, "moving" above it
    static constexpr float FALLING_SPEED = 0.6f;              // m/s of a ragdoll still settling
    static constexpr float AIM_DISTANCE = 100.0f;             // m ahead of the body for the IK aim point
    static constexpr float AIM_SIDE_OFFSET = 55.0f;  // m to the aim's right (default of aimSideOffset)
    static constexpr const char* key_Reward = "ResupplyAmmo_Reward";
    static constexpr const char* PLAYER_BODY_NAME = "Actor Parent";
    static constexpr int WEAPON_SLOTS = 5;
    static constexpr float MAX_HEALTH = 100.0f;    // health points of a fresh body
    static constexpr float MAX_BALANCE = 100.0f;   // balance points of a steady body
    static constexpr float MIN_BALANCE = -100.0f;  // balance points: the floor damage pushes balance to
    static inline const Vec3 removePitchEuler{0, 1, 1};
    static inline const Vec3 removeY{1, 0, 1};
    // Runs that draw nothing (headless) have nobody watching: every bot is in
    // low-quality mode whatever the cameras would see.
    static inline bool nobodyWatches = false;

    // Authored.
    Ref<ActorController> controller;
    Ref<ActiveRaggy> ragdoll;
    Ref<Animator> animator;
    bool autoMoveActor = true;                   // false for a body its brain's own motor moves
    Ref<Rigidbody> hipRigidbody, headRigidbody;  // ragdoll parts pushed when swimming
    // m the IK aim point lies to the aim's right, 100 m out: makes up for an aim
    // pose that does not look down the sights (0 for one that does).
    float aimSideOffset = AIM_SIDE_OFFSET;

    // State.
    float deathTimestamp = 0;  // game time of the last death; for new bots the first-spawn moment
    float health = MAX_HEALTH;
    float balance = MAX_BALANCE;  // below 0 knocks the body over
    bool dead = true;
    bool fallenOver = false;
    std::vector<Ref<Collider>> hitboxColliders;  // found when created: colliders of the animated skeleton
    Ref<ActorIk> ik;
    Vec2 movement{0, 0};  // smoothed local walk blend, m/s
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
    // Set by a vehicle for the length of its blow (a ram, or its destruction with
    // this body aboard): a death it causes names the vehicle as the weapon.
    struct VehicleBlow {
        Ref<Vehicle> vehicle;
        int killer = -1;  // actor id of its driver (ram) or destroyer, -1 when none
    };
    std::optional<VehicleBlow> vehicleBlow;
    // Who and what the next Damage call comes from, for the death line: set by
    // the caller just before the call and cleared by it. Unset: nobody (-1).
    struct Blow {
        int killer = -1;     // actor id
        std::string weapon;  // catalogue name, "explosion", "fall", "water"
    };
    std::optional<Blow> blow;
    // Damage with its cause named.
    bool DamageBy(const Blow& cause, float healthDamage, float balanceDamage, bool piercing,
                  const Vec3& point, const Vec3& direction, const Vec3& impactForce);
    Ref<SkinnedMeshRenderer> skinnedRenderer, skinnedRendererRagdoll;
    bool lqUpdate = false;
    float lastUpdate = 0;
    float nextLqUpdateTime = 0;
    float lqUpdatePhase = 0;  // s, 0..LQ_UPDATE_RATE, set by the registry
    Ref<Rigidbody> rigidbody;
    Ref<Button> addAmmoButton;
    int id = 0;  // registration number in the match (1, 2, ...), for logs and debug views

    // ---- health, damage and death ----
    bool Damage(float healthDamage, float balanceDamage, bool piercing, const Vec3& point,
                const Vec3& direction, const Vec3& impactForce) override;
    void Die(const Vec3& impactForce);
    void Hurt(float x);
    void KnockOver(const Vec3& force);
    void ApplyRigidbodyForce(const Vec3& force);
    // A pack's help; `giver` is the actor id of the soldier who threw it (-1 when unknown), for the log.
    bool ResupplyHealth(int giver = -1);
    void SpawnAt(const Vec3& position);
    void SetTeam(int newTeam);
    virtual TargetType GetTargetType();
    void Highlight() { highlightAction.Start(); }
    bool IsHighlighted() const { return !highlightAction.TrueDone(); }
    void UpdateHealthUi();
    bool IsPlayer() const { return !aiControlled; }

    // ---- where and how fast ----
    virtual Vec3 Position();
    virtual Vec3 CenterPosition();
    virtual Vec3 Velocity();
    bool StandingStill() { return math::SqrLength(Velocity()) < STILL_SPEED_SQR; }
    virtual void ApplyRecoil(const Vec3& impulse);

    // ---- the frame (ActorMovement.cpp) ----
    bool IsLowQuality();
    void UpdateFacing();
    void UpdateMovement(float dt);
    void UpdateOffset(float dt);

    // ---- falling and getting up (ActorRagdoll.cpp) ----
    void FallOver();
    void GetUp();
    void InstantGetUp();
    float GetupProgress() const;
    void UpdateRagdollStates();
    // A body lying in water too deep to stand in: where it stood up, the water
    // test of a standing soldier would knock it over again.
    bool InDeepWater();
    void UpdateGetup();

    // ---- seats (ActorSeat.cpp) ----
    bool IsSeated() const;
    bool IsDriver() const;
    bool IsPassenger() const;
    bool ControllingVehicle() const;
    bool CanEnterSeat() const;
    bool EnterSeat(Seat* target);
    void LeaveSeat();
    void SwitchSeat(int targetSeat);
    Routine ReactivateCollisionsWith(Ref<Object> vehicle);
    void LogSeat(const char* kind, const Vehicle& vehicle, const Seat& s) const;  // "enter" / "exit"

    // ---- weapons and ammunition (slots 0 primary, 1 secondary, 2-4 gear; ActorWeapons.cpp) ----
    void SpawnLoadoutWeapons();
    void SpawnWeapon(const std::optional<WeaponEntry>& entry, int slotNumber);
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
    void ResupplyAmmo(int giver = -1);
    void Reweard_AddAmmo();
    void ResupplyAmmo_Reward();
    void UpdateAmmoUi();
    void UpdateWeapon();

    // ---- emotes: only alive, not ragdolled, with an enabled animator ----
    void EmoteHail() { Emote("hail"); }
    void EmoteRegroup() { Emote("regroup"); }
    void EmoteMove() { Emote("move"); }
    void EmoteHalt() { Emote("halt"); }
    // The last emote trigger fired, for tests and debug views.
    const std::string& LastEmote() const { return lastEmote_; }

    // Full updates run so far (facing and movement, or the fallen body's states).
    uint64_t FullUpdates() const { return fullUpdates_; }

    static void DeclareFields(FieldTable<Actor>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Emote(const char* trigger);
    bool CanSwitchWeapons() const;
    int Resupply(int roundsPerResupply);  // spare rounds added
    void FullUpdate(float now);
    void SetAnimatorBool(int id, bool value);
    void SetAnimatorFloat(int id, float value);
    void SetAnimatorTrigger(int id);
    void SetLayerWeight(int layer, float weight);
    void ResolveAnimatorParameters();
    void SetHitboxLayer(int layer);
    void ShowBody(bool shown);  // the living mesh and the hit colliders
    void Swim();
    Vec3 RootPosition() const;
    void MoveRoot(const Vec3& position);

    // Animator parameter ids ("moving", ...), resolved when created; -1 when absent.
    struct ParameterIds {
        int moving = -1, sprinting = -1, crouched = -1, seated = -1, seatedType = -1;
        int movementX = -1, movementY = -1, lean = -1, hurtX = -1;
        int dead = -1, ragdolled = -1, falling = -1, onBack = -1, swim = -1;
        int reset = -1, hurt = -1;
    };
    ParameterIds ids_;
    std::string lastEmote_;
    uint64_t fullUpdates_ = 0;
    int rewardSubscription_ = 0;
    // Unseen bodies hold their bones still; after a change of stance (spawn,
    // getting up, crouch, lean, seat) they are posed again until this time, so
    // the centre, eyes and hands that the rules read fit the new stance.
    void RefreshPoseSoon();
    float refreshPoseUntil_ = -1.0f;  // game time
    int stance_ = 0;                  // crouch and lean of the last full update
};
