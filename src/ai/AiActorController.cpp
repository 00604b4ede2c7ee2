// AiActorController: creation, the contract slots, the schedule of routines,
// the per-frame tick and the debug view.
#include "ai/AiActorController.h"

#include <cmath>

#include "actors/Actor.h"
#include "ai/AiParameters.h"
#include "ai/CoverPoint.h"
#include "ai/Squad.h"
#include "match/ActorManager.h"
#include "match/SpawnPoint.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponManager.h"

void AiActorController::DeclareFields(FieldTable<AiActorController>& f) {
    f.Add("eye", &AiActorController::eyeTransform)
        .Add("weaponParent", &AiActorController::weaponParent)
        .Add("squadLeader", &AiActorController::squadLeader);
    f.Operation("EmoteHailLeader", &AiActorController::EmoteHailLeader);
    f.Operation("PopAntiStuckEvent", &AiActorController::PopAntiStuckEvent);
}

void AiActorController::SetupParameters() {
    AiParameters::SetupParameters();
}

AiParameters AiActorController::Parameters() {
    return AiParameters::PARAMETERS();
}

// ---- creation --------------------------------------------------------------

void AiActorController::Awake() {
    NavAgent* a = GetComponent<NavAgent>();
    if (!a) {
        a = object().AddComponent<NavAgent>();
        a->speed = DEFAULT_AGENT_SPEED;
        a->stoppingDistance = DEFAULT_AGENT_STOPPING_DISTANCE;
    }
    // The body walks itself by Velocity(); the agent plans, steers and follows it.
    a->updatePosition = false;
    a->updateRotation = false;
    // A dead soldier takes no place in the crowd; SpawnAt brings the agent back.
    a->SetEnabled(false);
    agent = Ref<NavAgent>(a);

    randomTimeOffset = Random::Range(0.0f, 10.0f);
    smoothNoisePhase = Random::Range(0.0f, 2.0f * math::PI);
    helicopterTargetFlightHeight = Random::Range(30.0f, 60.0f);
    FindBodyNodes();
    facingDirection = targetFacingDirection = transform().Rotation();
}

// Only references left unset are searched for, so authored nodes win. Without an actor the search
// starts at the brain's own object.
void AiActorController::FindBodyNodes() {
    Transform& root = actor ? actor->transform() : transform();
    if (!eyeTransform)
        if (Transform* t = root.FindDescendant("Eye")) eyeTransform = Ref<Object>(t->object());
    if (!weaponParent) {
        // Tried in order of preference: the hand itself serves only when neither weapon node
        // exists.
        for (const char* name : {"WeaponGrip", "WeaponParent", "RightHand"})
            if (Transform* t = root.FindDescendant(name)) {
                weaponParent = Ref<Object>(t->object());
                break;
            }
    }
}

Vec3 AiActorController::EyePosition() const {
    if (Object* eye = eyeTransform.Get()) return eye->transform().Position();
    Vec3 feet = actor ? actor->transform().Position() : transform().Position();
    return feet + Vec3(0, EYE_HEIGHT, 0);
}

Vec3 AiActorController::EyeRight() const {
    if (Object* eye = eyeTransform.Get()) return eye->transform().Right();
    return actor ? actor->transform().Right() : transform().Right();
}

// ---- the contract ----------------------------------------------------------

Vec3 AiActorController::FacingDirection() {
    // The sway is three waves of different frequencies, shifted by the bot's own time offset and
    // scaled by fatigue: the base sway when rested, base plus maximum at fatigue 1. It is added to
    // a unit vector without normalising, so the result is not exactly of length 1.
    const AiParameters p = Parameters();
    const float t = Time::time + randomTimeOffset;
    const float s = p.AIM_BASE_SWAY + p.AIM_MAX_SWAY * fatigue;
    return facingDirection * math::FORWARD +
           Vec3(std::sin(3.1f * t), std::cos(5.3f * t), std::cos(3.7f * t)) * s;
}

Vec3 AiActorController::SwimInput() {
    // Knocked into the water, a bot swims for the nearest dry walkable ground
    // (and gets up there) rather than float until the watchdog ends it.
    if (!actor) return Vec3(0.0f);
    const Vec3 at = actor->Position();
    // Between searches the last result is kept, a failed one included, so a swimmer with no shore
    // in reach stays put until the next look.
    if (Time::time >= nextShoreSearch_) {
        nextShoreSearch_ = Time::time + SHORE_SEARCH_PERIOD;
        NavMeshHit hit;
        hasShore_ = NavMesh::SamplePosition(at, hit, SHORE_SEARCH_DISTANCE, 1 << NavMesh::AREA_GROUND);
        // The mesh's edge is at the water line: swim on past it, up the bank.
        Vec3 out = hit.position - at;
        out.y = 0;
        // A mesh point 10 m to the east gives a goal 14 m to the east. After a failed search this
        // value means nothing, and hasShore_ keeps it from being used.
        shore_ = hit.position + math::Normalized(out) * SHORE_OVERSHOOT;
    }
    if (!hasShore_) return Vec3(0.0f);
    Vec3 d = shore_ - at;
    d.y = 0;
    return math::Normalized(d);
}

bool AiActorController::Crouch() {
    CoverPoint* c = cover.Get();
    // Ducks only while the weapon cannot fire. UpdateLean uses the opposite condition, so from
    // either kind of cover the bot shows itself only when it could shoot.
    return inCover && c && c->type == CoverPoint::CoverType::Crouch && (IsReloading() || CoolingDown());
}

bool AiActorController::Reload() {
    Weapon* w = actor ? actor->activeWeapon.Get() : nullptr;
    return w && w->IsEmpty();
}

SpawnPoint* AiActorController::SelectedSpawnPoint() {
    if (!actor) return nullptr;
    if (Random::Value() < SELECT_NON_FRONTLINE_SPAWN_CHANCE)
        return ActorManager::RandomSpawnPointForTeam(actor->team);
    return ActorManager::RandomFrontlineSpawnPointForTeam(actor->team);
}

WeaponManager::LoadoutSet AiActorController::GetLoadout() {
    auto draw = [](const auto& pool) {
        // The integer range excludes its upper bound, so the pool's size is never used as an
        // index.
        return WeaponManager::EntryNamed(
            pool[static_cast<size_t>(Random::Range(0, static_cast<int>(pool.size())))]);
    };
    WeaponManager::LoadoutSet set;
    set.primary = draw(primaryWeaponNames);
    set.secondary = draw(secondaryWeaponNames);
    set.gear1 = draw(gearNames);
    return set;
}

Transform* AiActorController::WeaponParent() {
    // Falls back to the body and then to the brain's own transform, so the result is never null.
    if (Object* o = weaponParent.Get()) return &o->transform();
    return actor ? &actor->transform() : &transform();
}

bool AiActorController::IsGroupedUp() {
    return squad && squad->groupedUp;
}

void AiActorController::ReceivedDamage(float, float, const Vec3& point, const Vec3& direction, const Vec3&) {
    // Looks at a point 10 m back along the shot's path. With a target this would be pointless, as
    // UpdateAim sets the wanted facing again on each frame.
    if (!HasTarget()) LookAt(point - direction * 10.0f);
}

void AiActorController::EndRagdoll() {
    // The fall may have carried the body off its route, so the way is planned again from where it
    // got up: to the cover point if it held one, else to the old destination.
    if (inCover && cover)
        Goto(cover->transform().Position());
    else if (hasPath)
        RecalculatePath();
}

void AiActorController::Die() {
    LeaveCover();
    CancelPath();
    if (squad) {
        // Moving the pointer out clears the member before DropMember runs, while the local copy
        // keeps the squad alive until the call has returned, even if this bot held the last
        // reference.
        std::shared_ptr<Squad> old = std::move(squad);
        old->DropMember(this);
    }
    StopAllRoutines();
    CancelInvoke();
    fire = false;
    if (NavAgent* a = agent.Get()) a->SetEnabled(false);
}

void AiActorController::SpawnAt(const Vec3&) {
    target.Reset();
    targetVehicle.Reset();
    hasFlightTarget = false;
    takingFireAction.Stop();
    recentAntiStuckEvents = 0;
    // Both timers are restarted so that they measure this life and not time left over from the
    // last one.
    ragdollAutokillAction.Start();
    moveTimeoutAction.Start();
    // Fresh life, fresh state the schedule relies on.
    fire = false;
    lean = 0;
    fatigue = 0;
    blockerAhead = false;
    skipNextScan = false;
    sprintAction.Stop();
    sprintCooldownAction.Stop();
    if (actor) facingDirection = targetFacingDirection = actor->transform().Rotation();
    if (NavAgent* a = agent.Get()) {
        a->SetEnabled(true);
        a->ResetPath();
    }
    // Update refreshes this flag only once a frame, so it is cleared by hand before the routines
    // start and could read a stale value.
    hasPath = false;
    StartRoutines();
}

void AiActorController::ApplyRecoil(const Vec3& impulse) {
    // The aim is stretched to a lever of 20 before the kick is added, so an impulse.z of -1 lifts
    // a level aim by about 1/20 rad, or 2.9 degrees. Only the current facing is changed;
    // UpdateFacing then pulls it back to the wanted one, which is how the bot recovers from
    // recoil.
    Vec3 kicked = FacingDirection() * RECOIL_LEVER + Vec3(0, -1, 0) * impulse.z + Vec3(1, 0, 0) * impulse.x;
    facingDirection = math::LookRotation(kicked, math::UP);
}

// ---- facing ----------------------------------------------------------------

void AiActorController::LookAt(const Vec3& position) {
    Vec3 from = actor ? actor->Position() : transform().Position();
    LookDirection(position - from);
}

void AiActorController::LookDirection(const Vec3& direction) {
    // A direction shorter than 0.00001 m gives no meaningful rotation, so the previous wanted
    // facing stays.
    if (math::SqrLength(direction) < 1e-10f) return;
    targetFacingDirection = math::LookRotation(direction, math::UP);
}

// ---- schedule --------------------------------------------------------------

void AiActorController::StartRoutines() {
    // Keeps a spawn that was not preceded by Die from running every routine twice.
    StopAllRoutines();
    StartRoutine(AiBlocked());
    StartRoutine(AiVehicle());
    StartRoutine(AiOrders());
    StartRoutine(AiTarget());
    StartRoutine(AiWeapon());
    StartRoutine(AiTrack());
    StartRoutine(AiScan());
}

int AiActorController::RunningRoutineCount() const {
    return Engine::Current().scheduler.RunningRoutines(*this);
}

// ---- per-frame tick --------------------------------------------------------

void AiActorController::Update() {
    NavAgent* a = agent.Get();
    hasPath = a && a->hasPath();
    Actor* body = actor.Get();
    if (!body || body->dead) return;
    const float dt = Time::deltaTime;

    if (AtPathEnd()) PathDone();

    // A bot that lies fallen for a whole minute is put out of its misery.
    if (!body->fallenOver) {
        // Restarted on each frame the body is up, so the time only runs out after one unbroken
        // fall.
        ragdollAutokillAction.Start();
    } else if (ragdollAutokillAction.TrueDone()) {
        body->DamageBy({-1, body->inWater ? "water" : "fall"}, Actor::MAX_HEALTH, 0.0f, true,
                       body->Position(), Vec3(0.0f), Vec3(0.0f));
        // The damage may have killed the body just now, and the steps below are meant for a living
        // one.
        if (body->dead) return;
    }

    UpdateLean(dt);
    // Runs before UpdateFacing so that the facing turns toward this frame's aim and not the last
    // one's.
    UpdateAim();
    UpdateFacing(dt);
    // At 0.4 per second, full fatigue is gone after 2.5 s if nothing adds to it.
    fatigue = math::Clamp(fatigue - FATIGUE_DRAIN * dt, 0.0f, 1.0f);
    if (ActorManager::instance && ActorManager::instance->debug) DrawDebug();
}

void AiActorController::UpdateLean(float dt) {
    float wanted = 0;
    CoverPoint* c = cover.Get();
    // While reloading or cooling down the wanted lean stays 0, which draws the bot back behind its
    // cover.
    if (inCover && c && !IsReloading() && !CoolingDown()) {
        if (c->type == CoverPoint::CoverType::LeanRight)
            wanted = 1;
        else if (c->type == CoverPoint::CoverType::LeanLeft)
            wanted = -1;
    }
    // Said once as the bot starts leaning out, not on every frame of it.
    if (wanted != 0 && lean == 0) Log::Info(wanted > 0 ? "右侧倾斜" : "左侧倾斜");
    // At 2 units per second, leaning fully out takes half a second. The step stops exactly at the
    // wanted value, and the comparison of lean with 0 above relies on that.
    lean = math::MoveTowards(lean, wanted, LEAN_SPEED * dt);
}

void AiActorController::UpdateAim() {
    if (!HasTarget()) return;
    Actor* body = actor.Get();
    // With a weapon in hand the line runs from the muzzle to the acquired position plus lead;
    // otherwise it simply joins the two bodies' centres. The body is not null here, because Update
    // returns early without one.
    Vec3 direction = body->HasUnholsteredWeapon()
                         ? GetTargetAcquiredPosition() - body->WeaponMuzzlePosition() + WeaponLead()
                         : target->CenterPosition() - body->CenterPosition();
    LookDirection(direction);
}

void AiActorController::UpdateFacing(float dt) {
    // The proportional part covers a share of the remaining angle: at 60 frames per second, 6 / 60
    // or a tenth each frame. The cap of 1 keeps a frame longer than 1/6 s from turning past the
    // goal.
    facingDirection =
        math::Slerp(facingDirection, targetFacingDirection, std::min(AIM_SLERP_SPEED * dt, 1.0f));
    // The proportional step shrinks as the angle closes and would never quite arrive; this
    // constant 5 degrees per second finishes the turn.
    facingDirection = math::RotateTowards(facingDirection, targetFacingDirection, AIM_CONSTANT_SPEED * dt);
}
