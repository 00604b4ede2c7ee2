#pragma once
// The common body of every drivable machine (Car, Tank, Boat derive from it).
// It owns the vehicle's health, crash damage, the ramming of soldiers, burning
// and death, repair, the decay of abandoned vehicles, the list of seats and
// their occupancy, the seat claims of bot squads and the cheap queries the AI
// asks before entering, avoiding or routing round it.
//
// Life: alive (health > 0) → burning (health reached 0; three repairs put the
// fire out) → dead (burnTime ran out, or a crash with crashSkipsBurn) →
// exploded 0.3 s later → removed 15 s after death. A vehicle is in the
// registry (ActorManager.vehicles) from creation until it dies, and reports its
// first driver and its death to the spawner that made it, if any.
//
// Sections of Vehicle.cpp: creation and the physics step; damage, burning,
// death and repair; seats and occupancy; queries.
#include <string>
#include <vector>

#include "actors/TargetType.h"
#include "match/util/Action.h"
#include "platform/core/Component.h"
#include "platform/physics/Layers.h"

class Actor;
class AudioSource;
class Collider;
class Rigidbody;
class Seat;
class VehicleSpawner;

class Vehicle : public Component {
    FRONTLINE_COMPONENT(Vehicle, Component)
public:
    static constexpr float HEAVY_DAMAGE_THRESHOLD = 900.0f;  // one hit above it shakes the crew
    static constexpr int RAM_MASK = Layers::MASK_HITBOX;     // standing soldiers only
    static constexpr float EXPLODE_TIME = 0.3f;              // s from death to the explosion
    static constexpr float CLEANUP_TIME = 15.0f;             // s from death to removal
    static constexpr int LAYER = Layers::VEHICLE;
    static constexpr float AUTO_DAMAGE_START_TIME = 50.0f;  // s empty before the first decay tick
    static constexpr float AUTO_DAMAGE_PERIOD = 2.0f;       // s between decay ticks
    static constexpr float AUTO_DAMAGE_PERCENT = 0.07f;     // of maxHealth per decay tick
    static constexpr float RAM_MIN_SPEED = 3.0f;            // m/s below which nothing is rammed
    static constexpr int RAM_RESULTS = 16;                  // hits one ram sweep reports at most
    static constexpr float STILL_SPEED = 0.2f;              // m/s, IsStill below it
    static constexpr int REPAIRS_TO_STOP_BURNING = 3;

    // Authored.
    TargetType targetType = TargetType::Unarmored;  // what a seated soldier counts as for enemies
    std::vector<Ref<Seat>> seats;                   // [0] is the driver's (or pilot's)
    float maxHealth = 1000.0f;
    float crashDamageSpeedThrehshold = 2.0f;  // m/s of impact speed that does no damage
    float crashDamageMultiplier = 0.0f;       // damage per m/s above the threshold
    float spotChanceMultiplier = 3.0f;        // on the chance bots notice a soldier seated here
    float burnTime = 10.0f;                   // s a burning vehicle lasts; used up, never restored
    bool crashSkipsBurn = false;              // a collision while burning kills it at once
    bool directJavelinPath = false;
    bool exitWhenTakingFire = false;
    Ref<Object> damageParticles, burnParticles, deathParticles;      // below half health, burning, wreck
    Ref<AudioSource> fireAlarm;                                      // optional: the player hears it burn
    Ref<Object> blockSensor;                                         // optional child box for BlockTest
    Ref<AudioSource> explosionSound, impactAudio, heavyDamageAudio;  // heavyDamageAudio optional
    std::string blip;                                                // minimap icon
    Vec2 avoidanceSize{1, 1};  // m, footprint for AI avoidance; its length is the coarse radius
    float pathingRadius = 0.0f;
    Vec3 ramSize{1, 1, 1};    // m, half extents of the ram box
    Vec3 ramOffset{0, 0, 0};  // m, centre of the ram box in the vehicle's frame

    // State.
    int id = 0;  // registration number in the match (1, 2, ...), for logs
    float health = 1000.0f;
    bool dead = false;
    bool burning = false;
    int stopBurningRepairs = 0;  // repairs still needed to put the fire out
    int ownerTeam = -1;          // team using it; -1 while empty
    int seatsClaimedByBots = 0;  // seats reserved by bot squads, 0..seat count
    bool claimedByPlayer = false;
    bool stuck = false;  // set by a bot driver that cannot go on; never cleared
    bool reportedFirstDriver = false;
    Ref<VehicleSpawner> spawner;
    float avoidanceCoarseRadius = 0.0f;  // m
    Vec3 blockSensorOrigin{0, 0, 0};
    _Action takingFireAction{20.0f};
    _Action cannotRamAction{0.5f};
    _Action crashDamageCooldown{0.2f};
    _Action drainClaimAction{10.0f};
    Ref<Rigidbody> rigidbody;
    Ref<AudioSource> audio;  // the motor sound, on the vehicle's own object
    int lastDamageBy = 0;    // actor id of the last damage's author, 0 when none
    std::string lastDamageCause;

    // ---- damage, burning, death, repair ----
    // Damage of `amount` (negative heals up to maxHealth), logged with what did it
    // ("hit", "explosion", "crash", "decay", ...) and by whom (an actor id, or 0).
    void Damage(float amount, const char* cause, int by = 0);
    void Damage(float amount) { Damage(amount, "other"); }
    bool Repair(float amount);
    void AutoDamage();
    virtual void StartBurning();
    void StopBurning();
    virtual void Die();
    virtual void Explode();
    virtual void HeavyDamage();
    float GetHealthRatio() const { return maxHealth > 0 ? health / maxHealth : 0.0f; }

    // ---- seats ----
    Actor* Driver() const;
    bool HasDriver() const { return Driver() != nullptr; }
    int SeatIndex(const Seat* seat) const;  // -1 when not one of ours
    Seat* GetEmptySeat() const;
    int EmptySeats() const;
    bool IsFull() const;
    bool IsEmpty() const;
    bool PlayerAboard() const;
    void ClaimSeat();
    void DropSeatClaim();
    bool HasUnclaimedSeats() const { return seatsClaimedByBots < static_cast<int>(seats.size()); }
    void OccupantEntered(Seat* seat);
    void OccupantLeft(Seat* seat, Actor* leaver);
    virtual void DriverEntered();
    virtual void DriverExited() {}

    // ---- queries ----
    Vec3 Velocity() const;
    Vec3 LocalVelocity() const;
    void SetSpawner(VehicleSpawner* s);
    void MarkTakingFire() { takingFireAction.Start(); }
    bool AiShouldEnter() const;
    bool IsStill() const;
    virtual bool ShouldBeAvoided() { return IsStill(); }
    bool HasBlockSensor() const { return static_cast<bool>(blockSensor); }
    int BlockTest(std::vector<Collider*>& outColliders, float extrapolationTime, int mask);
    bool CoarseLineOverlap(const Vec3& origin, const Vec3& target, float lineRadius) const;
    bool IsCoarseOverlapping(const Vec3& point, float lineRadius) const;
    // The vehicle's kind for logs: its class ("Car", "Tank", "Boat").
    const std::string& Kind() const;

    static Vec2 Clamp2(Vec2 v);
    static Vec4 Clamp4(Vec4 v);

    static void DeclareFields(FieldTable<Vehicle>& f);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;  // the debug view (ActorManager.debug)
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    // The driver's CarInput (steering x, throttle y), unclamped; zero without a living driver.
    Vec2 DriverInput() const;
    // Plays or stops the motor sound.
    void SetMotorPlaying(bool playing);

private:
    void RamSweep(float dt);
    void Cleanup();
    void StartDecay();
    void StopDecay();
    void CharWreck();  // the wreck's paint burns black
    void DrawDebug();  // the AI's view of it, 1 to 100 m in front of the main camera
};
