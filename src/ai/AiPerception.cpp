// AiActorController: who the bot notices and fights, and where it looks when
// there is nobody to fight.
#include <algorithm>
#include <cmath>

#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "ai/AiParameters.h"
#include "ai/CoverPoint.h"
#include "ai/Squad.h"
#include "match/ActorManager.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderSettings.h"
#include "weapons/Weapon.h"

// ---- candidates ------------------------------------------------------------

float AiActorController::MaxEffectiveRange() {
    // Stays 0 when no weapon has ammo, which FindPotentialTargets takes as nobody to fight. The
    // actor must exist; that caller checks it first.
    float range = 0;
    for (const Ref<Weapon>& ref : actor->weapons)
        if (Weapon* w = ref.Get(); w && w->HasAnyAmmo())
            range = std::max(range, w->configuration.effectiveRange);
    return range;
}

std::vector<Actor*> AiActorController::FindPotentialTargets() {
    std::vector<Actor*> out;
    Actor* body = actor.Get();
    if (!body) return out;
    const int enemyTeam = body->team == 0 ? 1 : 0;
    const Vec3 position = body->Position();
    // Only enemies within reach of some weapon can pass the effectiveness test:
    // a squared distance check leaves the rest out cheaply.
    const float reach = MaxEffectiveRange();
    if (reach <= 0) return out;
    const float reach2 = reach * reach;
    struct Keyed {
        float key;
        int id;
        Actor* actor;
    };
    std::vector<Keyed> keyed;
    for (const Ref<Actor>& ref : ActorManager::AliveActorsOnTeam(enemyTeam)) {
        Actor* a = ref.Get();
        if (!a) continue;
        const Vec3 at = a->Position();
        // Both sides are squared: with a reach of 50, an enemy 60 away gives 3600 against 2500 and
        // is dropped before the costlier weapon test.
        if (math::SqrLength(at - position) >= reach2 || !HasEffectiveWeaponAgainst(a)) continue;
        // The penalty counts as extra distance, so a fallen enemy is tried after standing ones
        // that are somewhat farther off.
        float key = math::Distance(at, position) + (a->fallenOver ? FALLEN_TARGET_PENALTY : 0.0f);
        keyed.push_back({key, a->id, a});
    }
    // Nearest first, because AiTarget takes the first candidate it can see. std::sort is not
    // stable, so equal keys fall back to the id to keep the order repeatable.
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed& x, const Keyed& y) { return x.key != y.key ? x.key < y.key : x.id < y.id; });
    out.reserve(keyed.size());
    for (const Keyed& k : keyed) out.push_back(k.actor);
    return out;
}

// ---- sight -----------------------------------------------------------------

bool AiActorController::CanSeeActor(Actor* other, bool considerFov) {
    Actor* body = actor.Get();
    if (!body || !other) return false;
    const Vec3 d = other->Position() - body->Position();
    const float r = math::Length(d);
    // Two actors on the same spot would divide by zero; the zero vector makes c 0 instead.
    const Vec3 u = r > 0.00001f ? d / r : Vec3(0.0f);
    const float c = math::Dot(u, FacingDirection());
    const bool highlighted = other->IsHighlighted();

    float p = 1.0f;
    const RenderSettings& render = RenderSettings::Active();
    // The current target skips the fog odds and keeps p at 1, so haze alone does not make AiTrack
    // lose somebody already being fought.
    if (other != target.Get() && render.fog) {
        const float k = render.fogDensity;
        // With density 0.01 at 100 m, r * k is 1 and f about 0.37, so an enemy dead ahead gets p
        // of about 0.14 before the modifiers: about 0.27 if highlighted, about 0.02 if standing
        // still.
        const float f = std::exp(-(r * k) * (r * k));
        p = c * f * f;
        if (highlighted)
            p *= 2.0f;
        else if (math::SqrLength(other->Velocity()) < 0.1f)
            p *= p;  // a still soldier is harder to spot
        p *= Parameters().VISIBILITY_MULTIPLIER;
    }
    if (!(p > Random::Value())) return false;
    // A highlighted actor is noticed even outside the field of view. AiTrack passes considerFov as
    // false, so turning away does not drop a target.
    if (considerFov && c <= FOV_MIN_DOT && !highlighted) return false;

    const Vec3 origin = EyePosition() - EyeRight() * 0.2f;
    // Each ray is scattered around a point half a metre below the other's position, and one that
    // meets no ground within r is enough. A partly hidden body can therefore be seen on one call
    // and missed on the next.
    for (int i = 0; i < CAN_SEE_RAYCAST_SAMPLES; ++i) {
        Vec3 e = Random::InsideUnitSphere();
        Vec3 direction = math::Normalized(d + Vec3(0, -0.5f, 0) + Vec3(e.x * 0.7f, e.y * 0.8f, e.z * 0.7f));
        if (!Physics::Raycast(origin, direction, r, GROUND_LAYER_MASK)) return true;
    }
    return false;
}

// ---- target ----------------------------------------------------------------

bool AiActorController::HasTarget() const {
    return static_cast<bool>(target);
}

void AiActorController::SetTarget(Actor* newTarget) {
    // Setting the same target again must do nothing, or the aim error would be rolled anew and the
    // acquire timer would never run out.
    if (!newTarget || target == newTarget) return;
    target = Ref<Actor>(newTarget);
    SwitchToEffectiveWeapon(newTarget);
    const AiParameters p = Parameters();
    const Vec3 d = newTarget->Position() - actor->Position();
    const float r = math::Length(d);
    // The aim error grows with range: at 100 m and 0.02 per metre it is 2 m in a random direction,
    // plus a random share along the line of sight, short or long.
    acquireTargetOffset =
        math::Normalized(Random::InsideUnitSphere()) * r * p.ACQUIRE_TARGET_OFFSET_PER_METER +
        d * Random::Range(-1.0f, 1.0f) * p.ACQUIRE_TARGET_DEPTH_EXTRA_OFFSET_PER_METER;
    acquireTargetAction.StartLifetime(p.ACQUIRE_TARGET_DURATION_BASE +
                                      r * p.ACQUIRE_TARGET_DURATION_PER_METER);
    StopSprint();
    EventLog::Write("target", {{"actor", actor->id}, {"target", newTarget->id}});
}

void AiActorController::DropTarget() {
    target.Reset();
    if (actor && !actor->fallenOver) SwitchToPrimaryWeapon();
}

Vec3 AiActorController::GetTargetAcquireOffset() const {
    // The error fades slowly at first, then quickly: a ratio of 0.5 still leaves 75 percent of it,
    // a ratio of 1 none.
    const float q = acquireTargetAction.Ratio();
    return acquireTargetOffset * (1.0f - q * q);
}

Vec3 AiActorController::GetTargetAcquiredPosition() const {
    Actor* t = target.Get();
    // Without a target this is the world origin, not a marker value, so check HasTarget before
    // aiming at it.
    return t ? t->CenterPosition() + GetTargetAcquireOffset() : Vec3(0.0f);
}

void AiActorController::MarkTakingFireFrom(const Vec3& direction) {
    // Kept for OrdersTick, where a squad leader digs the squad in towards this direction.
    takingFireDirection = direction;
    takingFireAction.Start();
}

Vec3 AiActorController::SquadFacingBias() const {
    if (!squad) return Vec3(0.0f);
    const Vec3 own = transform().Position();
    Vec3 sum(0.0f);
    int n = 0;
    for (const auto& ref : squad->members) {
        AiActorController* m = ref.Get();
        if (!m || m == this) continue;
        // Each term points from a mate to this bot, so the average faces away from the squad. With
        // mates 2 and 4 m to the left, the result is 3 m to the right; it is not normalised, so
        // spread-out squads pull harder.
        sum += own - m->transform().Position();
        ++n;
    }
    return n > 0 ? sum / static_cast<float>(n) : Vec3(0.0f);
}

// ---- routines --------------------------------------------------------------

Routine AiActorController::AiTarget() {
    // A random first delay keeps bots spawned together from doing their checks on the same tick.
    co_await Wait::Seconds(Random::Range(0.0f, AI_TICK_PERIOD));
    _Action investigate(AI_INVESTIGATE_MIN_TIME);  // never started: run out
    for (;;) {
        // A snapshot: soldiers that die meanwhile are judged by their `dead` flag.
        std::vector<Ref<Actor>> candidates;
        for (Actor* a : FindPotentialTargets()) candidates.emplace_back(a);
        Ref<Actor> closestHighlighted;
        for (const Ref<Actor>& ref : candidates) {
            Actor* c = ref.Get();
            if (c && !c->dead) {
                // Checked again because a tick passes between candidates, and ammo may have run
                // out since the list was built.
                if (HasEffectiveWeaponAgainst(c) && CanSeeActor(c, true)) {
                    SetTarget(c);
                    break;
                }
                if (c->IsHighlighted() &&
                    math::Distance(c->Position(), actor->Position()) < AI_FACE_HIGHLIGHTED_DISTANCE &&
                    Random::Value() < AI_FACE_HIGHLIGHTED_CHANCE) {
                    LookAt(c->Position());
                    // Keeps AiScan from turning the head away again at its next turn.
                    skipNextScan = true;
                    // The list is sorted, so the first one kept is the nearest by key.
                    if (!closestHighlighted) closestHighlighted = ref;
                }
            }
            co_await Wait::Seconds(AI_TICK_PERIOD);
        }

        if (HasTarget() || actor->fallenOver) {
            // Restarting the timer holds the bot in cover while it is fighting or down.
            if (inCover) stayInCoverAction.Start();
        } else {
            Actor* mateTarget = squad ? squad->GetTarget() : nullptr;
            Actor* highlighted = closestHighlighted.Get();
            // A mate may not have dropped a target that just died.
            if (mateTarget && !mateTarget->dead && HasEffectiveWeaponAgainst(mateTarget)) {
                SetTarget(mateTarget);
            } else if (IsSquadLeader() && highlighted && !highlighted->IsSeated() && !HasTargetVehicle() &&
                       !actor->IsSeated() && investigate.TrueDone() && !cover &&
                       stayInCoverAction.TrueDone()) {
                // squad is not null here, since IsSquadLeader requires one. The investigate timer
                // spaces these moves out.
                squad->MoveTo(highlighted->Position());
                investigate.Start();
            }
            // HasTarget is asked again because the mate's target may just have been taken over,
            // and a fighting bot should not sprint.
            if (!HasTarget() && hasPath && sprintCooldownAction.TrueDone()) StartSprint();
        }
        co_await Wait::Seconds(AI_KEEP_TARGET_TIME);
    }
}

Routine AiActorController::AiTrack() {
    co_await Wait::Seconds(Random::Range(0.0f, AI_TICK_PERIOD));
    for (;;) {
        if (target.IsStale()) target.Reset();
        if (Actor* t = target.Get(); t && (t->dead || !CanSeeActor(t, false))) DropTarget();
        co_await Wait::Seconds(AI_TICK_PERIOD);
    }
}

Vec3 AiActorController::ScanDirection() {
    // In cover the gaze stays on the side the point faces, with only a slight wobble.
    if (inCover && cover) return cover->transform().Forward() + Random::InsideUnitSphere() * 0.1f;
    const bool sprinting = IsSprinting();
    const bool forwardLooking = sprinting || Random::Value() < LOOK_FORWARD_CHANCE;
    Vec3 v = sprinting ? Vec3(0.0f) : FacingDirection() * 0.5f + Random::InsideUnitSphere();
    if (hasPath && forwardLooking) v += math::Normalized(Velocity()) * 1.5f;
    // Looking ahead nearly ignores the squad; otherwise the stronger weight makes members watch
    // different sides.
    v += SquadFacingBias() * (forwardLooking ? 0.1f : 0.4f);
    v = math::Normalized(v);
    if (sprinting) {
        v.y = 0;
    } else {
        v.y *= Random::Range(0.1f, 1.0f);
        // Downward looks are flattened further: -0.5 scaled by 0.5 gives -0.25, then -0.05, so the
        // bot seldom stares at the ground.
        if (v.y < 0) v.y *= 0.2f;
    }
    return v;
}

Routine AiActorController::AiScan() {
    co_await Wait::Seconds(Random::Range(0.0f, AI_TICK_PERIOD));
    co_await Wait::Seconds(Random::Range(AI_MIN_SCAN_TIME, AI_MAX_SCAN_TIME));
    for (;;) {
        if (!skipNextScan && !HasTarget()) {
            Vec3 v = ScanDirection();
            // A sprinting bot with no path and no squad has nothing to add up; a zero vector has
            // no direction, so the old facing stays.
            if (math::SqrLength(v) > 0) targetFacingDirection = math::LookRotation(v, math::UP);
        }
        // Cleared even when nothing was skipped, so one request holds back one scan at most.
        skipNextScan = false;
        co_await Wait::Seconds(Random::Range(AI_MIN_SCAN_TIME, AI_MAX_SCAN_TIME));
    }
}
