/*
 * Carries a vehicle from its creation to its wreck. Awake registers it and fills its health; each
 * physics step then handles ramming, the burn countdown and lapsing seat claims. Damage that
 * empties the health sets it on fire, and Die follows when the burn time runs out or at once on a
 * crash that skips the burn. Die throws out the crew and schedules Explode and Cleanup. Seats
 * report their changes through OccupantEntered and OccupantLeft, which stop and start the decay of
 * an abandoned vehicle.
 */
#include "vehicles/Vehicle.h"

#include <algorithm>
#include <cmath>

#include "actors/Actor.h"
#include "actors/Hitbox.h"
#include "match/ActorManager.h"
#include "match/util/SMath.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Overlay.h"
#include "ui/IngameUi.h"
#include "vehicles/Seat.h"
#include "vehicles/VehicleSpawner.h"
#include "vehicles/WaterLevel.h"
#include "weapons/Effects.h"

namespace {
// What a crew member in a destroyed vehicle takes: the blast through an open
// seat only knocks him over; inside an enclosed one it kills.
constexpr float ENCLOSED_DEATH_DAMAGE = 200.0f;
constexpr float DEATH_BALANCE_DAMAGE = 200.0f;
const Vec3 kDeathImpactForce{0, 10, 0};
constexpr float EXPLOSION_IMPULSE = 2000.0f;  // N·s, up plus a random push
constexpr float EXPLOSION_SPIN = 500.0f;      // N·m·s
constexpr float WRECK_DARKNESS = 0.22f;       // of the paint's colour left on a wreck
}  // namespace

void Vehicle::DeclareFields(FieldTable<Vehicle>& f) {
    f.Add("targetType", &Vehicle::targetType)
        .Add("seats", &Vehicle::seats)
        .Add("maxHealth", &Vehicle::maxHealth)
        .Add("crashDamageSpeedThrehshold", &Vehicle::crashDamageSpeedThrehshold)
        .Add("crashDamageMultiplier", &Vehicle::crashDamageMultiplier)
        .Add("spotChanceMultiplier", &Vehicle::spotChanceMultiplier)
        .Add("burnTime", &Vehicle::burnTime)
        .Add("crashSkipsBurn", &Vehicle::crashSkipsBurn)
        .Add("directJavelinPath", &Vehicle::directJavelinPath)
        .Add("exitWhenTakingFire", &Vehicle::exitWhenTakingFire)
        .Add("damageParticles", &Vehicle::damageParticles)
        .Add("burnParticles", &Vehicle::burnParticles)
        .Add("deathParticles", &Vehicle::deathParticles)
        .Add("fireAlarm", &Vehicle::fireAlarm)
        .Add("blockSensor", &Vehicle::blockSensor)
        .Add("explosionSound", &Vehicle::explosionSound)
        .Add("impactAudio", &Vehicle::impactAudio)
        .Add("heavyDamageAudio", &Vehicle::heavyDamageAudio)
        .Add("blip", &Vehicle::blip)
        .Add("avoidanceSize", &Vehicle::avoidanceSize)
        .Add("pathingRadius", &Vehicle::pathingRadius)
        .Add("ramSize", &Vehicle::ramSize)
        .Add("ramOffset", &Vehicle::ramOffset);
    // These names must match the strings given to Invoke, InvokeRepeating and CancelInvoke below.
    // Explode is virtual, so a call through this pointer reaches a subclass's override.
    f.Operation("Explode", &Vehicle::Explode);
    f.Operation("Cleanup", &Vehicle::Cleanup);
    f.Operation("AutoDamage", &Vehicle::AutoDamage);
}

// ---- creation and the physics step -----------------------------------------

void Vehicle::Awake() {
    rigidbody = Ref<Rigidbody>(GetComponent<Rigidbody>());
    audio = Ref<AudioSource>(GetComponent<AudioSource>());
    ActorManager::RegisterVehicle(this);
    health = maxHealth;
    // Remembered because BlockTest moves the sensor; each test starts again from this local point.
    if (Object* sensor = blockSensor.Get()) blockSensorOrigin = sensor->transform().LocalPosition();
    // Started here so that a new vehicle cannot ram until the timer has run once.
    cannotRamAction.Start();
    avoidanceCoarseRadius = math::Length(Vec3(avoidanceSize.x, avoidanceSize.y, 0.0f));
}

// A wreck has already been dropped in Die, so for it this is a second call.
void Vehicle::OnDestroy() {
    // A level unloading takes live vehicles with it.
    ActorManager::DropVehicle(this);
}

void Vehicle::Update() {
    if (ActorManager::instance && ActorManager::instance->debug) DrawDebug();
}

void Vehicle::DrawDebug() {
    Camera* camera = Camera::main();
    if (!camera) return;
    const Vec3 screen = camera->WorldToScreenPoint(transform().Position() + Vec3(0, 2.5f, 0));
    // The z value is the distance from the camera; labels appear only from 1 to 100 m ahead.
    if (screen.z < 1.0f || screen.z > 100.0f) return;
    auto yesNo = [](bool b) { return std::string(b ? "True" : "False"); };
    const std::string lines[] = {
        "AI Claimed seats: " + std::to_string(seatsClaimedByBots), "Stuck: " + yesNo(stuck),
        "Taking fire: " + yesNo(!takingFireAction.TrueDone()), "AI should enter? " + yesNo(AiShouldEnter())};
    Vec2 at(screen.x - 80.0f, screen.y + 40.0f);
    for (const std::string& line : lines) {
        Overlay::Text(at, line, {1, 0.9f, 0.5f, 1}, 14);
        at.y -= 16.0f;
    }
}

void Vehicle::FixedUpdate() {
    const float dt = Time::fixedDeltaTime;
    // 1. - 2. Ramming needs half a second of continuous motion at 3 m/s or more.
    Rigidbody* rb = rigidbody.Get();
    // Every slow step restarts the timer, so it can only finish after an unbroken stretch of fast
    // ones.
    if (!rb || math::Length(rb->velocity()) < RAM_MIN_SPEED) cannotRamAction.Start();
    if (rb && cannotRamAction.TrueDone()) RamSweep(dt);
    // 3.
    if (burning && !dead) {
        // The field itself is the countdown. StopBurning does not refill it, so a second fire has
        // only the time the first one left.
        burnTime -= dt;
        if (burnTime < 0) Die();
    }
    // 4. Unrefreshed bot claims lapse one per period.
    if (drainClaimAction.TrueDone() && seatsClaimedByBots > 0) {
        // ClaimSeat restarts this timer, so claims last as long as bots keep renewing them.
        --seatsClaimedByBots;
        drainClaimAction.Start();
    }
}

void Vehicle::RamSweep(float dt) {
    // Needs a rigidbody; FixedUpdate checks for one before it calls.
    Rigidbody& rb = *rigidbody;
    // The sweep covers just the path of one step: at 10 m/s and a step of 0.02 s, 0.2 m.
    const Vec3 displacement = rb.velocity() * dt;
    const float distance = math::Length(displacement);
    // Guards the division when there is hardly any movement.
    const Vec3 direction = distance > 0.00001f ? displacement / distance : Vec3(0.0f);
    // One buffer for every vehicle: sweeps run one at a time on the main thread.
    static RaycastHit ramResults[RAM_RESULTS];
    const Transform& t = transform();
    const int n = Physics::BoxCastNonAlloc(t.TransformPoint(ramOffset), ramSize, direction, ramResults,
                                           RAM_RESULTS, t.Rotation(), distance, RAM_MASK);
    Actor* driver = Driver();
    for (int i = 0; i < n; ++i) {
        Collider* c = ramResults[i].collider;
        Hitbox* hitbox = c ? c->GetComponent<Hitbox>() : nullptr;
        if (!hitbox) continue;
        auto* victim = dynamic_cast<Actor*>(hitbox->parent.Get());
        // Set only around the hit, so that damage dealt inside RigidbodyHit is put down to this
        // vehicle and its driver, with -1 for no driver, and later damage is not.
        if (victim) victim->vehicleBlow = Actor::VehicleBlow{Ref<Vehicle>(this), driver ? driver->id : -1};
        const bool hurt = hitbox->RigidbodyHit(rb, ramResults[i].point);
        if (victim) victim->vehicleBlow.reset();
        // Only a player at the wheel gets the hit marker, and only for a hit that hurt.
        if (hurt && driver && driver->IsPlayer() && IngameUi::instance) IngameUi::instance->Hit();
    }
}

void Vehicle::OnCollisionEnter(const Collision& collision) {
    if (dead || collision.contacts.empty()) return;
    const ContactPoint& contact = collision.contacts.front();
    // Only the speed along the contact normal counts, so scraping along a wall at high speed gives
    // a small impact.
    const float impact = std::fabs(math::Dot(collision.relativeVelocity, contact.normal));
    if (!crashDamageCooldown.TrueDone() || impact <= crashDamageSpeedThrehshold) return;
    // Soldiers never damage a vehicle by touching it.
    const int layer = collision.collider ? collision.collider->object().Layer() : Layers::LEVEL;
    if (layer == Layers::HITBOX || layer == Layers::RAGDOLL) return;
    const Actor* driver = Driver();
    // Only the excess over the threshold hurts: with a threshold of 5 and a multiplier of 10, an
    // impact of 8 costs 30 health.
    Damage((impact - crashDamageSpeedThrehshold) * crashDamageMultiplier, "crash", driver ? driver->id : 0);
    crashDamageCooldown.Start();
    if (AudioSource* a = impactAudio.Get()) {
        a->transform().SetPosition(contact.point);
        a->pitch *= Random::Range(0.9f, 1.1f);  // the factor accumulates from thump to thump
        a->Play();
    }
    // Checked after Damage, which may have started the fire just now; a vehicle that was already
    // burning dies here as well.
    if (burning && crashSkipsBurn && !dead) Die();
}

// ---- damage, burning, death, repair ------------------------------------------

void Vehicle::Damage(float amount, const char* cause, int by) {
    // Health stays between 0 and maxHealth, however large the blow.
    health = math::Clamp(health - amount, 0.0f, maxHealth);
    // Only real damage changes who and what is named when the vehicle is destroyed.
    if (amount > 0) {
        lastDamageBy = by;
        lastDamageCause = cause;
    }
    if (!dead)
        EventLog::Write(
            "vehicle_damage",
            {{"vehicle", id}, {"cause", cause}, {"by", by}, {"amount", amount}, {"health", health}});
    // Judged by the amount dealt, not by the health actually lost.
    if (amount > HEAVY_DAMAGE_THRESHOLD) HeavyDamage();
    // Empty health starts a fire, not death. The check on burning keeps further hits from
    // resetting the repair count.
    if (health <= 0 && !dead && !burning) StartBurning();
    if (health < maxHealth * 0.5f) PlayEffect(damageParticles.Get());
}

void Vehicle::AutoDamage() {
    // A fixed share of maxHealth each time, so decay takes equally long for weak and strong
    // vehicles.
    Damage(maxHealth * AUTO_DAMAGE_PERCENT, "decay");
}

void Vehicle::HeavyDamage() {
    // The crew's deafening and screen shake belong to the player's view.
    if (AudioSource* a = heavyDamageAudio.Get(); a && PlayerAboard()) a->Play();
}

void Vehicle::StartBurning() {
    burning = true;
    stopBurningRepairs = REPAIRS_TO_STOP_BURNING;
    PlayEffect(burnParticles.Get());
    // The alarm sounds only with the player aboard; if he gets in later, OccupantEntered starts
    // it.
    if (AudioSource* a = fireAlarm.Get(); a && PlayerAboard()) a->Play();
    EventLog::Write("vehicle_burning", {{"vehicle", id}, {"by", lastDamageBy}});
}

void Vehicle::StopBurning() {
    burning = false;
    StopEffect(burnParticles.Get());
    if (AudioSource* a = fireAlarm.Get()) a->Stop();
}

bool Vehicle::Repair(float amount) {
    if (dead) return false;
    // The count is compared before it drops: starting from 3, the calls see 3, 2 and 1, and the
    // third puts the fire out.
    if (burning && stopBurningRepairs-- == 1) StopBurning();
    const float before = health;
    health = std::min(health + amount, maxHealth);
    if (health >= maxHealth * 0.5f) StopEffect(damageParticles.Get());
    // A repaired vehicle decays again if left alone, occupied or not; the next
    // entry into a seat stops it.
    StopDecay();
    // The old series is cancelled first, or each repair would add another one and the decay would
    // speed up.
    StartDecay();
    // Tells whether there was anything to repair, judged by the health before this call.
    return before < maxHealth;
}

void Vehicle::Die() {
    // Makes death happen once. The flag is set before the crew leaves, because OccupantLeft would
    // otherwise start the decay on a wreck.
    if (dead) return;
    // 1. - 3.
    dead = true;
    if (AudioSource* a = fireAlarm.Get()) a->Stop();
    if (VehicleSpawner* s = spawner.Get()) s->VehicleDied(this);
    ActorManager::DropVehicle(this);
    EventLog::Write("vehicle_destroyed", {{"vehicle", id},
                                          {"kind", Kind()},
                                          {"by", lastDamageBy},
                                          {"cause", lastDamageCause},
                                          {"pos", transform().Position()}});
    // 4. The crew is thrown out; an enclosed seat is a death trap.
    const Vec3 position = transform().Position();
    for (const Ref<Seat>& ref : seats) {
        Seat* seat = ref.Get();
        if (!seat) continue;
        if (Actor* a = seat->occupant.Get()) {
            const bool enclosed = seat->enclosed;
            // Leaving comes before the damage, so the victim is hit as a body outside the seat.
            // The enclosed flag decides between 200 damage and none; the balance damage is dealt
            // either way.
            a->LeaveSeat();
            // An id of 0 or less names nobody and is passed on as -1.
            a->vehicleBlow = Actor::VehicleBlow{Ref<Vehicle>(this), lastDamageBy > 0 ? lastDamageBy : -1};
            a->Damage(enclosed ? ENCLOSED_DEATH_DAMAGE : 0.0f, DEATH_BALANCE_DAMAGE, true, position,
                      math::FORWARD, kDeathImpactForce);
            a->vehicleBlow.reset();
        }
        // Empty seats are switched off too, so none on the wreck stays active.
        seat->object().SetActive(false);
    }
    StopDecay();
    // 5. - 6. The scheduled calls run although the updates stop.
    if (Rigidbody* rb = rigidbody.Get()) rb->WakeUp();
    // Ends Update and FixedUpdate, and with them ramming and the burn countdown.
    SetEnabled(false);
    Invoke("Cleanup", CLEANUP_TIME);
    Invoke("Explode", EXPLODE_TIME);
}

void Vehicle::Explode() {
    if (Rigidbody* rb = rigidbody.Get()) {
        rb->WakeUp();
        // Up plus a random vector no longer than 1, so the push never points below the horizontal.
        // As an impulse it throws light vehicles further.
        rb->AddForce((Random::InsideUnitSphere() + math::UP) * EXPLOSION_IMPULSE, ForceMode::Impulse);
        rb->AddTorque(Random::InsideUnitSphere() * EXPLOSION_SPIN, ForceMode::Impulse);
    }
    PlayEffect(deathParticles.Get());
    if (AudioSource* a = audio.Get()) {
        // The motor source is stopped and its pitch and volume, which driving may have changed, go
        // back to 1.
        a->Stop();
        a->pitch = 1.0f;
        a->volume = 1.0f;
    }
    if (AudioSource* a = explosionSound.Get()) a->Play();
    CharWreck();
}

void Vehicle::CharWreck() {
    // The argument takes in inactive children too, so parts shown later are charred as well.
    for (MeshRenderer* r : object().GetComponentsInChildren<MeshRenderer>(true)) {
        Material& m = r->material;
        if (m.transparent || !m.lit) continue;  // glass and lights go dark with the rest only when opaque
        // Multiplies the paint's own colour, so hues survive: a channel of 0.5 becomes 0.11. Alpha
        // is kept.
        m.color = {m.color.r * WRECK_DARKNESS, m.color.g * WRECK_DARKNESS, m.color.b * WRECK_DARKNESS,
                   m.color.a};
        m.smoothness = 0.05f;
    }
}

void Vehicle::Cleanup() {
    ::Destroy(object());
}

void Vehicle::StartDecay() {
    // The first loss comes after the start time, the following ones once per period.
    InvokeRepeating("AutoDamage", AUTO_DAMAGE_START_TIME, AUTO_DAMAGE_PERIOD);
}

void Vehicle::StopDecay() {
    // Cancels by name, which leaves other scheduled calls such as Cleanup and Explode standing.
    CancelInvoke("AutoDamage");
}

// ---- seats and occupancy -----------------------------------------------------

Actor* Vehicle::Driver() const {
    // The driver is whoever sits in the first seat of the list; the seat's type is not asked.
    if (seats.empty()) return nullptr;
    const Seat* s = seats.front().Get();
    return s ? s->occupant.Get() : nullptr;
}

int Vehicle::SeatIndex(const Seat* seat) const {
    for (size_t i = 0; i < seats.size(); ++i)
        if (seats[i] == seat) return static_cast<int>(i);
    return -1;
}

Seat* Vehicle::GetEmptySeat() const {
    // Takes the first free seat in list order, so an empty vehicle offers the driver's seat first.
    for (const Ref<Seat>& s : seats)
        if (s && !s->IsOccupied()) return s.Get();
    return nullptr;
}

int Vehicle::EmptySeats() const {
    int n = 0;
    for (const Ref<Seat>& s : seats)
        if (s && !s->IsOccupied()) ++n;
    return n;
}

bool Vehicle::IsFull() const {
    // A vehicle without seats counts as full here and as empty in IsEmpty.
    return EmptySeats() == 0;
}

bool Vehicle::IsEmpty() const {
    for (const Ref<Seat>& s : seats)
        if (s && s->IsOccupied()) return false;
    return true;
}

bool Vehicle::PlayerAboard() const {
    for (const Ref<Seat>& s : seats)
        if (s && s->occupant && s->occupant->IsPlayer()) return true;
    return false;
}

void Vehicle::ClaimSeat() {
    // Claims never exceed the number of seats, and each new one restarts the timer by which they
    // lapse.
    seatsClaimedByBots = std::min(seatsClaimedByBots + 1, static_cast<int>(seats.size()));
    drainClaimAction.Start();
}

void Vehicle::DropSeatClaim() {
    seatsClaimedByBots = std::max(seatsClaimedByBots - 1, 0);
}

void Vehicle::OccupantEntered(Seat* seat) {
    // Subclasses hook in through DriverEntered, which runs only for the first seat.
    if (!seats.empty() && seats.front() == seat) DriverEntered();
    if (Actor* a = seat->occupant.Get(); a && a->IsPlayer()) {
        claimedByPlayer = true;
        ownerTeam = a->team;
        if (AudioSource* alarm = fireAlarm.Get(); alarm && burning) alarm->Play();
    }
    // Anyone getting in stops the decay, in whatever seat.
    StopDecay();
}

void Vehicle::OccupantLeft(Seat* seat, Actor* leaver) {
    if (!seats.empty() && seats.front() == seat) DriverExited();
    if (leaver && leaver->IsPlayer()) {
        claimedByPlayer = false;
        if (AudioSource* a = fireAlarm.Get()) a->Stop();
    }
    // Works because the seat has cleared its occupant before calling. The owner team set by the
    // player lasts until the last occupant is out, even if only bots stay behind.
    if (IsEmpty()) {
        if (!dead) StartDecay();
        ownerTeam = -1;
    }
}

void Vehicle::DriverEntered() {
    // The spawner hears of the first driver only; later ones are not reported.
    if (!reportedFirstDriver)
        if (VehicleSpawner* s = spawner.Get()) s->FirstDriverEntered(this);
    reportedFirstDriver = true;
}

// ---- queries ------------------------------------------------------------------

Vec3 Vehicle::Velocity() const {
    const Rigidbody* rb = rigidbody.Get();
    return rb ? rb->velocity() : Vec3(0.0f);
}

Vec3 Vehicle::LocalVelocity() const {
    // Undoes the vehicle's rotation, so z is the speed forwards and negative when reversing.
    return math::Inverse(transform().Rotation()) * Velocity();
}

void Vehicle::SetSpawner(VehicleSpawner* s) {
    spawner = Ref<VehicleSpawner>(s);
}

bool Vehicle::AiShouldEnter() const {
    // Claims are compared with all seats, taken ones included, while IsFull looks at real
    // occupancy.
    return !stuck && !IsFull() && !burning && !dead && seatsClaimedByBots < static_cast<int>(seats.size()) &&
           takingFireAction.TrueDone() && !WaterLevel::InWater(transform().Position());
}

bool Vehicle::IsStill() const {
    return math::Length(Velocity()) < STILL_SPEED;
}

int Vehicle::BlockTest(std::vector<Collider*>& outColliders, float extrapolationTime, int mask) {
    outColliders.clear();
    Object* sensor = blockSensor.Get();
    if (!sensor) return 0;
    // The sensor reaches as far as the vehicle will travel: 10 m/s over 0.5 s gives 5 m. Standing
    // or reversing leaves the minimum of 0.1 m.
    const float length = std::max(LocalVelocity().z * extrapolationTime, 0.1f);
    // Half the length ahead of the rest point, so the box begins there and grows only forwards.
    const Vec3 center = transform().TransformPoint(blockSensorOrigin + Vec3(0, 0, length * 0.5f));
    Transform& st = sensor->transform();
    st.SetPosition(center);
    const Vec3 scale = st.LocalScale();
    // The sensor object takes the length of the tested box; its x and y scale set the width and
    // height, halved below because OverlapBox takes half extents.
    st.SetLocalScale({scale.x, scale.y, length});
    outColliders =
        Physics::OverlapBox(center, {scale.x * 0.5f, scale.y * 0.5f, length * 0.5f}, st.Rotation(), mask);
    return static_cast<int>(outColliders.size());
}

bool Vehicle::CoarseLineOverlap(const Vec3& origin, const Vec3& target, float lineRadius) const {
    // Reduces the segment to its point nearest the vehicle, then compares distances.
    return IsCoarseOverlapping(SMath::LineSegmentVsPointClosest(origin, target, transform().Position()),
                               lineRadius);
}

bool Vehicle::IsCoarseOverlapping(const Vec3& point, float lineRadius) const {
    // Treats the vehicle as a sphere: an avoidance size of (3, 4) gives a radius of 5, so a line
    // of radius 1 overlaps within 6 m.
    return math::Distance(transform().Position(), point) < avoidanceCoarseRadius + lineRadius;
}

const std::string& Vehicle::Kind() const {
    return Type().name;
}

Vec2 Vehicle::Clamp2(Vec2 v) {
    // Each axis is clamped by itself, so a full diagonal (1, 1) stays as it is.
    return {math::Clamp(v.x, -1.0f, 1.0f), math::Clamp(v.y, -1.0f, 1.0f)};
}

Vec4 Vehicle::Clamp4(Vec4 v) {
    for (int i = 0; i < 4; ++i) v[i] = math::Clamp(v[i], -1.0f, 1.0f);
    return v;
}

Vec2 Vehicle::DriverInput() const {
    const Actor* d = Driver();
    ActorController* c = d ? d->controller.Get() : nullptr;
    // A dead driver still in his seat gives no input. The result is not clamped here; Clamp2 is
    // there for callers that need it.
    return c && !d->dead ? c->CarInput() : Vec2(0.0f);
}

void Vehicle::SetMotorPlaying(bool playing) {
    AudioSource* a = audio.Get();
    if (!a) return;
    // Acts only on a change, so calling it every frame does not restart the sound.
    if (playing && !a->IsPlaying())
        a->Play();
    else if (!playing && a->IsPlaying())
        a->Stop();
}
