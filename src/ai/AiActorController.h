#pragma once
// The bot brain. It answers the body's questions (the ActorController
// contract) and does its thinking in seven routines on timers of their own,
// restarted at every spawn and stopped at death; a per-frame tick only smooths
// the facing, the lean and the fatigue.
//
// Sections, each in its own source file:
//   AiActorController.cpp  creation, contract slots, schedule, per-frame tick, debug view
//   AiPerception.cpp       candidates, sight test, target search/tracking, look-around
//   AiWeapons.cpp          lead, weapon choice, trigger, recoil, helping friends
//   AiMovement.cpp         destinations, arrival, blocked paths, sprint and fatigue
//   AiOrders.cpp           squad membership, gestures, the orders routine
//   AiCover.cpp            claiming and leaving cover points
//   AiVehicles.cpp         vehicle routine and driving input
//   AiDebugView.cpp        what the brain thinks, drawn over the bot
//
// The difficulty parameters are read afresh at every use (AiParameters::PARAMETERS()).
#include <array>
#include <memory>
#include <vector>

#include "actors/ActorController.h"
#include "match/util/Action.h"
#include "platform/physics/Layers.h"
#include "weapons/WeaponEntry.h"

class Actor;
class CoverPoint;
class NavAgent;
class Squad;
struct RaycastHit;
class Vehicle;
class Weapon;
struct AiParameters;

class AiActorController : public ActorController {
    FRONTLINE_COMPONENT(AiActorController, ActorController)
public:
    // ---- schedule (s) ------------------------------------------------------
    static constexpr float AI_TICK_PERIOD = 0.2f;       // fast routines; pause after each examined candidate
    static constexpr float AI_KEEP_TARGET_TIME = 0.5f;  // pause between target-search cycles
    static constexpr float AI_ORDER_PERIOD = 0.5f;
    static constexpr float AI_VEHICLE_PERIOD = 0.5f;
    static constexpr float AI_MIN_SCAN_TIME = 0.8f;
    static constexpr float AI_MAX_SCAN_TIME = 3.0f;
    static constexpr float FIRST_WAIT_MIN_SLOW = 0.5f;  // first wait of the orders and vehicle routines
    static constexpr float FIRST_WAIT_MAX_SLOW = 1.0f;
    static constexpr float FIRST_WAIT_MAX_WEAPON = 0.5f;

    // ---- facing, lean, fatigue ---------------------------------------------
    static constexpr float AIM_SLERP_SPEED = 6.0f;  // per second, proportional part of the facing smoothing
    static constexpr float AIM_CONSTANT_SPEED = 5.0f;  // degrees per second, constant part
    static constexpr float LEAN_SPEED = 2.0f;          // lean units per second
    static constexpr float FATIGUE_GAIN = 0.04f;       // per second per m/s of nominal speed
    static constexpr float FATIGUE_DRAIN = 0.4f;       // per second
    static constexpr float NORMAL_WALK_SPEED = 3.2f;   // m/s, nominal speeds weighting the fatigue gain
    static constexpr float HAS_TARGET_WALK_SPEED = 2.0f;
    static constexpr float SPRINT_SPEED = 5.5f;
    static constexpr float RAGDOLL_AUTOKILL_TIME = 60.0f;  // s fallen in one go before the bot dies
    static constexpr float SELECT_NON_FRONTLINE_SPAWN_CHANCE = 0.3f;

    // ---- perception ---------------------------------------------------------
    static constexpr float AI_FACE_HIGHLIGHTED_DISTANCE = 30.0f;  // m
    static constexpr float AI_FACE_HIGHLIGHTED_CHANCE = 0.2f;
    static constexpr float AI_INVESTIGATE_MIN_TIME = 3.0f;  // s between two investigation moves
    static constexpr float LOOK_FORWARD_CHANCE = 0.8f;
    static constexpr float FOV_MIN_DOT = 0.1f;  // view cone: cosine between facing and target direction
    static constexpr int CAN_SEE_RAYCAST_SAMPLES = 3;
    static constexpr int GROUND_LAYER_MASK = Layers::MASK_LEVEL;  // what blocks sight
    static constexpr float FALLEN_TARGET_PENALTY = 30.0f;         // m added to a fallen enemy's sort distance
    static constexpr float EYE_HEIGHT = 1.6f;  // m above the feet when the body has no eye node

    // ---- weapons ------------------------------------------------------------
    static constexpr float AI_WEAPON_FAST_TICK_PERIOD = 0.05f;    // s, trigger period at point-blank range
    static constexpr float AI_WEAPON_SLOW_TICK_PERIOD = 0.5f;     // s, at and beyond the slow distance
    static constexpr float AI_WEAPON_SLOW_TICK_DISTANCE = 40.0f;  // m
    // A bot with a melee weapon rushes an enemy on foot this near who looks
    // away from it (facing more than 60° off) or is reloading.
    static constexpr float MELEE_RUSH_RANGE = 15.0f;  // m
    static constexpr float MELEE_UNAWARE_DOT = 0.5f;  // cosine of the enemy's facing off the bot
    static constexpr int FRIENDLY_LAYER_MASK = Layers::MASK_ACTORS_AND_VEHICLES;
    static constexpr float FRIENDLY_FIRE_FREE_DISTANCE = 5.0f;  // m before the aim point the ray stops
    static constexpr float FRIENDLY_FIRE_RADIUS = 0.4f;  // m around the line of fire a mate counts as on it
    static constexpr float FRIEND_BODY_RADIUS = 0.8f;    // m, half a soldier's breadth with his arms and gun
    static constexpr float PAST_TARGET_CHECKED = 10.0f;  // m beyond the aim point a mate still counts
    static constexpr float RECOIL_LEVER = 20.0f;         // a kick of 1 turns the aim by 1/20 rad
    static constexpr float BLAST_MARGIN = 2.0f;          // m added to a blast's reach around the aim point
    static constexpr float MUZZLE_BACKSET = 0.5f;  // m behind the muzzle a launch's path is looked along from
    static constexpr float GRENADE_ROLL_MARGIN =
        5.0f;                                        // m more for a grenade, which rolls on before it bursts
    static constexpr float MAX_FRIEND_SPEED = 8.0f;  // m/s, fastest a mate on foot or in a jeep is looked for
    static constexpr float GRENADE_ARC_STEP = 0.05f;   // s, step of the thrown grenade's predicted arc
    static constexpr float HELP_PLAYER_RANGE = 10.0f;  // m within which the player gets ammo or health
    static constexpr float NEEDS_HEALTH_BELOW = 80.0f;
    static constexpr float SLOW_COOLDOWN = 0.3f;  // s; weapons slower than this count as cooling down

    // ---- movement -----------------------------------------------------------
    static constexpr float SPRINT_DURATION_MIN = 3.0f;  // s
    static constexpr float SPRINT_DURATION_MAX = 6.0f;
    static constexpr float SPRINT_COOLDOWN_MIN = 5.0f;  // s from the start of one sprint to the next
    static constexpr float SPRINT_COOLDOWN_MAX = 11.0f;
    static constexpr float MOVE_TIMEOUT = 3.0f;  // s without a path before an ordered bot counts as a stray
    // Authored agent values used when the body brings no agent of its own.
    static constexpr float DEFAULT_AGENT_SPEED = 3.2f;              // m/s
    static constexpr float DEFAULT_AGENT_STOPPING_DISTANCE = 0.5f;  // m
    static constexpr float MAX_PUSH_SPEED_FACTOR =
        2.0f;  // body speed limit, times the agent's, while pushed apart
    static constexpr float SHORE_SEARCH_DISTANCE = 30.0f;  // m, how far a swimmer looks for dry ground
    static constexpr float SHORE_SEARCH_PERIOD = 0.5f;     // s between looks
    static constexpr float SHORE_OVERSHOOT = 4.0f;         // m past the mesh's edge a swimmer aims

    // ---- orders and vehicles ------------------------------------------------
    static constexpr float TRANSPORT_EXIT_AND_WALK_MAX_DISTANCE = 40.0f;  // m
    static constexpr float GET_IN_PLAYER_VEHICLE_RANGE = 8.0f;            // m
    static constexpr float MAX_VEHICLE_DISTANCE = 150.0f;                 // m
    static constexpr float MAX_ENTER_SEAT_DISTANCE = 4.0f;                // m
    static constexpr float HELICOPTER_NEW_ORDER_TIME = 10.0f;             // s
    static constexpr float VEHICLE_STUCK_DISTANCE = 0.4f;  // m of movement that counts as progress
    static constexpr float VEHICLE_STUCK_TIME = 1.5f;      // s without progress that counts as stuck
    // Net progress a driven vehicle must make in VEHICLE_PROGRESS_TIME (one that
    // rocks to and fro against a bank passes the short check but gets nowhere).
    static constexpr float VEHICLE_PROGRESS_DISTANCE = 3.0f;   // m
    static constexpr float VEHICLE_PROGRESS_TIME = 6.0f;       // s: with the pause, four events in 30 s
    static constexpr float VEHICLE_STUCK_RECOVER_TIME = 1.0f;  // s, paused twice after a stuck event
    static constexpr int MAX_RECENT_ANTI_STUCK_EVENTS = 2;     // more remembered than this: give it up
    static constexpr float ANTI_STUCK_EVENT_LIFETIME = 30.0f;  // s a stuck event is remembered
    static constexpr float HELICOPTER_HEIGHT_EXTRAPOLATION_TIME = 3.0f;  // s of look-ahead for the clearance
    static constexpr float HELICOPTER_PROBE_HEIGHT = 10.0f;   // m above the look-ahead point the probe starts
    static constexpr float HELICOPTER_PROBE_LENGTH = 999.0f;  // m
    static constexpr float HELICOPTER_MAX_PITCH = 25.0f;      // degrees
    static constexpr float HELICOPTER_MAX_ROLL = 25.0f;       // degrees
    static constexpr float HELICOPTER_FULL_TILT_GAIN = 0.02f;  // per m of offset: full bank or pitch at 50 m
    static constexpr float HELICOPTER_CLIMB_FIRST_ERROR = 5.0f;  // m too low at which it only climbs
    static constexpr float HELICOPTER_ATTACK_GAIN = 2.5f;        // on yaw, roll and pitch during a run
    static constexpr float HELICOPTER_ATTACK_RANGE = 200.0f;     // m
    // Clearance (as measured, probe offset included) under which an attack run breaks off.
    static constexpr float HELICOPTER_MIN_ATTACK_CLEARANCE = 25.0f;  // m
    static constexpr float DRIVER_STOPPING_MARGIN = 3.0f;            // m beyond the vehicle's coarse radius
    // A car driver brakes when he comes faster than he could stop, at this
    // deceleration, by the end of his path (plus this much speed).
    static constexpr float CAR_ARRIVAL_DECELERATION = 3.0f;  // m/s²
    // (At this speed the wheels still turn at over 10 rpm, so full reverse brakes them.)
    static constexpr float CAR_ARRIVAL_SPEED = 1.0f;  // m/s
    static constexpr float FRIEND_CLEARANCE = 1.0f;   // m kept between a driven vehicle and a mate on foot
    static constexpr float FRIEND_BRAKE_TIME = 2.0f;  // s of driving ahead a driver looks for mates
    static constexpr float FRIEND_PASS_SPEED = 1.5f;  // m/s a driver slows to near a mate (rams need 3)
    static constexpr float FRIEND_CREEP_THROTTLE = 0.3f;  // throttle at most at that pace
    // A boat goes to the open water nearest its crew's goal and puts them ashore there.
    static constexpr float BOAT_LANDING_SEARCH = 200.0f;   // m around the goal searched for open water
    static constexpr float BOAT_STOPPING_DISTANCE = 2.0f;  // m: she lies by the landing, not short of it
    static constexpr float BOAT_SLOWING_DISTANCE = 30.0f;  // m of path left at which she starts slowing
    static constexpr float BOAT_MIN_THROTTLE = 0.15f;      // she keeps steerage way to the end
    static constexpr float BOAT_WATER_SEARCH = 3.0f;       // m: a helm farther from open water has no way out
    static constexpr float BOAT_LANDING_REUSE_DISTANCE = 10.0f;  // m: goals this close share a landing
    static constexpr float BOAT_MIN_RIDE = 40.0f;  // m: a shorter ride to the landing is not worth boarding

    // Loadout name pools (catalogue names; repeats are weights).
    static constexpr std::array<const char*, 6> primaryWeaponNames{"突击步枪", "突击步枪", "76鹰",
                                                                   "狙击枪",   "冲锋枪",   "侦察枪"};
    // One bot in four carries a wrench for close quarters instead of the pistol.
    static constexpr std::array<const char*, 4> secondaryWeaponNames{"手枪", "手枪", "手枪", "扳手"};
    static constexpr std::array<const char*, 11> gearNames{"导弹一号",
                                                           "导弹一号",
                                                           "标枪",
                                                           "碎片雷",
                                                           "碎片雷",
                                                           "碎片雷",
                                                           "手雷",
                                                           WeaponEntry::AMMO_BAG_NAME,
                                                           WeaponEntry::AMMO_BAG_NAME,
                                                           WeaponEntry::MEDIPACK_NAME,
                                                           WeaponEntry::MEDIPACK_NAME};

    // The bots' shared tuning tables.
    static void SetupParameters();

    // ---- authored -----------------------------------------------------------
    Ref<Object>
        eyeTransform;  // "eye": origin of sight rays (between the eyes); found by name ("Eye") when unset
    Ref<Object> weaponParent;  // the right hand's grip that carries the weapons; found by name when unset
    bool squadLeader = false;  // plays the move-order and halt gestures

    // ---- state (reset at spawn where the schedule says so) ------------------
    Quat facingDirection = math::IDENTITY;        // current aim rotation
    Quat targetFacingDirection = math::IDENTITY;  // aim rotation the brain wants
    Ref<Actor> target;
    bool hasPath = false;  // the agent had a path at the start of this frame
    bool skipNextScan = false;
    bool fire = false;
    float randomTimeOffset = 0;  // s, de-synchronises the facing wobble
    float fatigue = 0;           // 0..1
    Vec3 acquireTargetOffset{0, 0, 0};
    _Action acquireTargetAction{1.0f};
    Ref<CoverPoint> cover;
    bool inCover = false;
    _Action stayInCoverAction{3.0f};
    float lean = 0;  // -1..1
    _Action takingFireAction{3.0f};
    Vec3 takingFireDirection{0, 0, 0};  // points back toward the last shooter
    Ref<Vehicle> targetVehicle;
    int recentAntiStuckEvents = 0;
    bool flying = false;
    bool hasFlightTarget = false;
    float helicopterTargetFlightHeight = 40.0f;  // m
    Vec3 flightTargetPosition{0, 0, 0};
    _Action helicopterAttackAction{4.0f};
    _Action helicopterAttackCooldownAction{8.0f};
    _Action helicopterTakeoffAction{2.0f};
    _Action helicopterNewOrderAction{HELICOPTER_NEW_ORDER_TIME};
    _Action sprintAction{1.0f};
    _Action sprintCooldownAction{4.0f};
    _Action ragdollAutokillAction{RAGDOLL_AUTOKILL_TIME};
    _Action moveTimeoutAction{MOVE_TIMEOUT};
    float smoothNoisePhase = 0;  // radians
    std::shared_ptr<Squad> squad;
    Vec3 lastGotoPoint{0, 0, 0};
    bool blockerAhead = false;  // the current path ends short of its destination
    Ref<NavAgent> agent;

    // ---- the contract -------------------------------------------------------
    Vec3 FacingDirection() override;
    bool UseMuzzleDirection() override { return false; }
    Vec3 Velocity() override;
    bool OnGround() override { return true; }
    bool Fire() override;
    bool ProjectToGround() override { return true; }
    Vec3 SwimInput() override;
    Vec2 CarInput() override;
    // The driven car moves forward faster than it may with `pathLeft` metres to go.
    bool CarTooFast(float pathLeft) const;
    Vec4 HelicopterInput() override;
    float Lean() override { return lean; }
    bool Crouch() override;
    bool Aiming() override { return false; }
    bool Reload() override;
    bool IsSprinting() override { return !sprintAction.TrueDone(); }
    SpawnPoint* SelectedSpawnPoint() override;
    Transform* WeaponParent() override;
    LoadoutSet GetLoadout() override;
    bool IsGroupedUp() override;
    void SwitchedToWeapon(Weapon*) override {}
    void ReceivedDamage(float damage, float balanceDamage, const Vec3& point, const Vec3& direction,
                        const Vec3& force) override;
    void DisableInput() override {}
    void EnableInput() override {}
    void StartSeated(Seat* seat) override;
    void EndSeated(const Vec3& exitPosition, const Quat& flatFacing) override;
    void StartRagdoll() override {}
    void GettingUp() override {}
    void EndRagdoll() override;
    void Die() override;
    void SpawnAt(const Vec3& position) override;
    void ApplyRecoil(const Vec3& impulse) override;
    void StartCrouch() override {}
    bool EndCrouch() override { return true; }

    // ---- facing --------------------------------------------------------------
    void LookAt(const Vec3& position);
    void LookDirection(const Vec3& direction);

    // ---- perception (AiPerception.cpp) ---------------------------------------
    // Enemies worth considering, nearest first (fallen ones count 30 m farther).
    std::vector<Actor*> FindPotentialTargets();
    // One randomised sight test: fog chance, view cone, up to three rays on mask 1.
    bool CanSeeActor(Actor* other, bool considerFov);
    void SetTarget(Actor* newTarget);
    void DropTarget();
    bool HasTarget() const;
    Vec3 GetTargetAcquireOffset() const;
    Vec3 GetTargetAcquiredPosition() const;
    // A shot passed close: the direction points back toward the shooter.
    void MarkTakingFireFrom(const Vec3& direction);
    bool IsTakingFire() const { return !takingFireAction.TrueDone(); }
    // Mean offset from the other squad members: idle bots look away from their squad.
    Vec3 SquadFacingBias() const;
    // Eye point and its right axis (the body's, when it has no eye node).
    Vec3 EyePosition() const;
    Vec3 EyeRight() const;

    // ---- aiming and firing (AiWeapons.cpp) -------------------------------------
    // Offset from the target's acquired position to the aim point: lead with sway and noise.
    Vec3 WeaponLead();
    Vec3 SmoothNoise(float frequency) const;
    bool HasEffectiveWeaponAgainst(Actor* targetActor);
    void SwitchToEffectiveWeapon(Actor* targetActor);
    void SwitchToPrimaryWeapon();
    // Draws a carried melee weapon for a target at arm's length and puts it away
    // once the target is out of its reach; true when it switched.
    bool SwitchForArmsLength(Actor* targetActor);
    // Sprints at the target while a carried melee weapon could take it by
    // surprise (see MELEE_RUSH_RANGE); true while rushing.
    bool RushForMelee();
    bool MeleeRushWorthIt(Actor& targetActor);
    bool meleeRush = false;  // rushing the target (logged once a rush)
    bool IsReloading() const;
    bool CoolingDown() const;
    static float BlastRange(const Weapon& w);  // m, 0 for a weapon whose shots do not explode
    static bool ThrowsGrenades(const Weapon& w);
    // Where a grenade thrown from `muzzle` at `velocity` first strikes the
    // level or a vehicle, or where it is when its fuse burns down.
    static Vec3 GrenadeLanding(const Vec3& muzzle, const Vec3& velocity, float fuse);

    // ---- movement (AiMovement.cpp) ------------------------------------------
    void Goto(const Vec3& targetPoint);
    void CancelPath();
    void RecalculatePath();
    void PathDone();
    bool ShouldHavePath() const;
    void StartSprint();
    void StopSprint() { sprintAction.Stop(); }
    // Standing at the end of its path: within stopping distance, or as close
    // as the mesh lets it come (PathDone runs on every such frame).
    bool AtPathEnd() const;
    // Walking somewhere it has not reached yet (the snapshot's "dest" flag).
    bool HasDestination() const;

    // ---- squads (AiOrders.cpp) ------------------------------------------------
    void AssignedToSquad(std::shared_ptr<Squad> newSquad);
    void CreateRougeSquad();
    bool IsSquadLeader() const;
    // The orders routine's view of "has a path": walking, or holding cover.
    bool StillWalking() const;
    bool InSquad() const { return squad != nullptr; }
    void EmoteHailLeader();
    void EmoteHailPlayer();
    void EmoteMoveOrder(const Vec3& point);
    void EmoteHalt();

    // ---- cover (AiCover.cpp) --------------------------------------------------
    bool FindCoverTowards(const Vec3& direction);
    bool FindCoverAtPoint(const Vec3& point);
    bool FindCover();
    void LeaveCover();
    bool HasCover() const;
    bool IsMovingToCover() const;

    // ---- vehicles (AiVehicles.cpp) -----------------------------------------------
    std::vector<Vehicle*> NearbyNonFullVehicles();
    void GotoAndEnterVehicle(Vehicle* vehicle);
    void LeaveVehicle();
    bool HasTargetVehicle() const;
    void PushAntiStuckEvent();
    void PopAntiStuckEvent();
    // The driver gives `vehicle` up: marks it stuck, orders the squad out and
    // on foot to where it was going.
    void GiveUpVehicle(Vehicle* vehicle);
    // The helm is not on open water (aground, beached) or the boat has reached its landing.
    bool BoatAground(const Vehicle& boat) const;
    bool BoatLanded(const Vehicle& boat) const;
    // The squad leaves its vehicle and, with `walkOn`, walks on to the driver's last destination.
    void DisembarkSquad(bool walkOn);
    // Where a boat driver steers for a goal: the open water nearest it (the goal itself when there is none).
    Vec3 BoatLanding(const Vec3& goal);
    // Whether a ride in this boat would bring the squad nearer its target spawn point.
    bool BoatWorthTaking(const Vehicle& boat, const Squad& s) const;

    // Routines running now (7 while alive, 0 while dead), for tests and debug views.
    int RunningRoutineCount() const;

    static void DeclareFields(FieldTable<AiActorController>& f);

protected:
    void Awake() override;
    void Update() override;

private:
    // The seven routines.
    Routine AiBlocked();
    Routine AiVehicle();
    Routine AiOrders();
    Routine AiTarget();
    Routine AiWeapon();
    Routine AiTrack();
    Routine AiScan();
    void StartRoutines();

    // Steps of the per-frame tick.
    void UpdateLean(float dt);
    void UpdateAim();
    void UpdateFacing(float dt);
    void DrawDebug();

    // One pass of the orders routine, and of the weapon routine (returns its wait).
    void OrdersTick();
    float WeaponTick();
    bool HelpFriends(bool hasItem, int slot, bool squadNeeds, bool playerNeeds);
    float EngageTick();
    // Where the held weapon shoots: along the barrel of a mounted gun, else the facing.
    Vec3 AimAxis();
    bool FriendInLineOfFire(const Vec3& muzzle, const Vec3& aim, float range) const;
    // A mate's body inside the cone the spread, the kick and the aim's wobble
    // sweep around the line of fire, from the muzzle to past the aim point.
    bool FriendNearLineOfFire(const Weapon& w, const Vec3& muzzle, const Vec3& aim,
                              const Vec3& aimPoint) const;
    void ReleaseTriggerForFriends();
    // The exploding shot the body is about to launch would catch the bot or a
    // mate in its blast, seen from where the muzzle is now.
    bool LaunchHurtsFriends();
    // What an exploding shot from `from` along `aim` first bursts on within `length`.
    bool LaunchPathHit(const Vec3& from, const Vec3& aim, float length, RaycastHit& hit) const;
    // The same along a falling arc flown for `duration`: where it strikes, or
    // where it is at the end (false).
    bool LaunchArcHit(const Vec3& from, const Vec3& velocity, float duration, Vec3& where) const;
    // An exploding shot from `muzzle` along `aim` toward `aimPoint` would catch
    // the bot or a mate in its blast where it lands.
    bool FriendInBlast(const Weapon& w, const Vec3& muzzle, const Vec3& aim, const Vec3& aimPoint) const;
    Vec3 ScanDirection();
    bool SeatedPassenger() const;
    // Steps of the vehicle routine and of the leader's orders that concern vehicles (AiVehicles.cpp).
    void PlanAttackRun(Vehicle& helicopter);
    void BoardTargetVehicle();
    // How far the bot is from climbing into `v`: from its position, or a boat's hull.
    static float BoardingDistance(Actor& body, const Vehicle& v);
    void SeatedLeaderOrders(Squad& s);
    void ReadyVehicleOrders(Squad& s);
    bool BoardNearbyVehicle(Squad& s);
    // A mate on foot stands in front of the driven vehicle within its braking
    // reach; `forwardSpeed` gets the vehicle's speed along its nose.
    bool FriendInTheWay(float& forwardSpeed) const;
    float MaxEffectiveRange();

    Vec3 AgentMotion(const NavAgent& a) const;
    void FindBodyNodes();
    float walkingStoppingDistance_ = DEFAULT_AGENT_STOPPING_DISTANCE;  // m, restored on leaving the wheel
    int walkingAreaMask_ = -1;                                         // the agent's area mask on foot
    bool driving_ = false;                                             // stoppingDistance is the driver's
    bool boatHelm_ = false;                                            // driving a boat: paths on open water
    // The open water a boat driver steers for, and the goal ashore it was found for.
    Vec3 boatLanding_{0, 0, 0}, boatLandingGoal_{0, 0, 0};
    bool hasBoatLanding_ = false;
    float nextShoreSearch_ = 0;  // game time
    bool hasShore_ = false;
    Vec3 shore_{0, 0, 0};
    static AiParameters Parameters();  // the current difficulty's set
};
