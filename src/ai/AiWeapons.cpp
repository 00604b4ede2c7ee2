// AiActorController: pointing the weapon, pulling the trigger, choosing the
// weapon for the target, and handing out ammunition and first aid.
#include <algorithm>
#include <cmath>
#include <vector>

#include "actors/Actor.h"
#include "actors/Hitbox.h"
#include "ai/AiActorController.h"
#include "ai/AiParameters.h"
#include "ai/Squad.h"
#include "match/ActorManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Physics.h"
#include "vehicles/MountedWeapon.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"
#include "weapons/ExplodingProjectile.h"
#include "weapons/GrenadeProjectile.h"
#include "weapons/JavelinMissile.h"
#include "weapons/MeleeWeapon.h"
#include "weapons/Projectile.h"
#include "weapons/Weapon.h"

// ---- lead ------------------------------------------------------------------

Vec3 AiActorController::SmoothNoise(float frequency) const {
    // Three sines with slightly different rates share the bot's phase, so each axis stays within
    // -1 to 1 and the axes drift apart over time. At frequency 0.2 the x axis turns at 1.58 rad/s,
    // a cycle of about 4 s.
    const float t = Time::time;
    const float phi = smoothNoisePhase;
    return {std::sin(phi + 7.9f * frequency * t), std::sin(phi + 8.3f * frequency * t),
            std::sin(phi + 8.9f * frequency * t)};
}

// Returns the offset EngageTick adds to the target's position: how far the target moves during the
// projectile's flight, the height lost to gravity, and deliberate errors scaled by difficulty.
Vec3 AiActorController::WeaponLead() {
    Actor* body = actor.Get();
    Actor* t = target.Get();
    Weapon* w = body ? body->activeWeapon.Get() : nullptr;
    if (!body || !t || !w) return Vec3(0.0f);
    const AiParameters p = Parameters();
    const Vec3 g = Physics::gravity();

    const Vec3 d = t->Position() - body->Position();
    const float r = math::Length(d);
    const Vec3 u = r > 0.00001f ? d / r : Vec3(0.0f);
    // A weapon without a projectile speed counts as 1, which keeps the division below valid.
    const float speed = w->projectileSpeed > 0 ? w->projectileSpeed : 1.0f;
    const float tau = r / speed;
    // Aiming above the target lengthens the flight a little. At 100 m with speed 100 and gravity
    // 10 down, the aim rises 5 m, `along` is about 0.9988 and the time grows from 1 s to about
    // 1.001 s.
    const Vec3 corrected = math::Normalized(d - 0.5f * g * tau * tau);
    const Vec3 a = SmoothNoise(0.2f);
    const Vec3 b = SmoothNoise(0.2333f);

    const Vec3 v = t->Velocity();
    const Vec3 f = FacingDirection();
    // Only movement across the line of view feeds the wobble in the lead; a target running
    // straight along it adds none.
    const float lateral = math::Length(v - f * math::Dot(v, f));

    float along = math::Dot(u, corrected);
    if (along <= 0.00001f) along = 1.0f;  // straight up or down: no correction
    const float e = Random::Range(-p.LEAD_NOISE_MAGNITUDE, p.LEAD_NOISE_MAGNITUDE);
    // a.x + a.z lies between -2 and 2, so on easy the estimated time is off by a factor of 0.3 to
    // 1.7, on normal by 0.75 to 1.25.
    const float tauCorrected = tau / along * (1.0f + p.LEAD_SWAY_MAGNITUDE * (a.x + a.z) + e);
    // A target crossing at 5 m/s with a corrected time of 1 s is led by 5 m before errors. The
    // last term uses noise of another frequency, so the general sway does not move in step with
    // the lead error.
    return (v + a * lateral * 0.3f) * tauCorrected - 0.5f * g * tauCorrected * tauCorrected +
           b * p.SWAY_MAGNITUDE;
}

// ---- weapon choice ---------------------------------------------------------

bool AiActorController::HasEffectiveWeaponAgainst(Actor* targetActor) {
    // Looks at every weapon carried, not just the one in hand, so a true result may still call for
    // SwitchToEffectiveWeapon.
    Actor* body = actor.Get();
    if (!body || !targetActor) return false;
    const float range = math::Distance(body->Position(), targetActor->Position());
    const Actor::TargetType kind = targetActor->GetTargetType();
    for (const Ref<Weapon>& ref : body->weapons) {
        Weapon* w = ref.Get();
        if (w && w->HasAnyAmmo() && w->EffectivenessAgainst(kind) != Weapon::Effectiveness::No &&
            w->EffectiveAtRange(range))
            return true;
    }
    return false;
}

void AiActorController::SwitchToEffectiveWeapon(Actor* targetActor) {
    // The first preferred weapon that is not empty wins at once. Otherwise the last slot that is
    // usable at all is taken: with slots 0 and 2 usable but not preferred, slot 2. If none fits,
    // the weapon in hand stays.
    Actor* body = actor.Get();
    if (!body || !targetActor) return;
    const float range = math::Distance(body->transform().Position(), targetActor->transform().Position());
    const Actor::TargetType kind = targetActor->GetTargetType();
    int candidate = -1;
    for (int slot = 0; slot < Actor::WEAPON_SLOTS; ++slot) {
        Weapon* w = body->weapons[static_cast<size_t>(slot)].Get();
        if (!w || !w->HasAnyAmmo() || !w->EffectiveAtRange(range)) continue;
        const Weapon::Effectiveness e = w->EffectivenessAgainst(kind);
        if (e == Weapon::Effectiveness::Preferred && !w->IsEmpty()) {
            body->SwitchWeapon(slot);
            return;
        }
        // A preferred weapon that is empty but has ammunition left also lands here, as a fallback.
        if (e != Weapon::Effectiveness::No) candidate = slot;
    }
    if (candidate >= 0) body->SwitchWeapon(candidate);
}

void AiActorController::SwitchToPrimaryWeapon() {
    Actor* body = actor.Get();
    if (!body) return;
    // The lowest slot with ammunition counts as primary; when everything is used up nothing
    // changes.
    for (int slot = 0; slot < Actor::WEAPON_SLOTS; ++slot)
        if (Weapon* w = body->weapons[static_cast<size_t>(slot)].Get(); w && w->HasAnyAmmo()) {
            body->SwitchWeapon(slot);
            return;
        }
}

bool AiActorController::SwitchForArmsLength(Actor* targetActor) {
    Actor* body = actor.Get();
    if (!body || !targetActor) return false;
    const float range = math::Distance(body->Position(), targetActor->Position());
    Weapon* held = body->activeWeapon.Get();
    if (auto* melee = dynamic_cast<MeleeWeapon*>(held)) {
        if (melee->EffectiveAtRange(range)) return false;
        // Out of reach: back to a gun (the melee weapon is not effective there).
        SwitchToEffectiveWeapon(targetActor);
        return body->activeWeapon.Get() != held;
    }
    const Actor::TargetType kind = targetActor->GetTargetType();
    for (int slot = 0; slot < Actor::WEAPON_SLOTS; ++slot) {
        auto* melee = dynamic_cast<MeleeWeapon*>(body->weapons[static_cast<size_t>(slot)].Get());
        if (melee && melee->EffectiveAtRange(range) &&
            melee->EffectivenessAgainst(kind) != Weapon::Effectiveness::No) {
            body->SwitchWeapon(slot);
            return true;
        }
    }
    return false;
}

bool AiActorController::RushForMelee() {
    const bool was = meleeRush;
    Actor* t = target.Get();
    meleeRush = t && MeleeRushWorthIt(*t);
    if (!meleeRush) {
        if (was) CancelPath();  // the squad's orders take over again
        return false;
    }
    if (!was)
        EventLog::Write("melee_rush", {{"actor", actor->id},
                                       {"target", t->id},
                                       {"range", math::Distance(actor->Position(), t->Position())}});
    if (HasCover()) LeaveCover();
    Goto(t->Position());
    if (!IsSprinting()) StartSprint();
    return true;
}

bool AiActorController::MeleeRushWorthIt(Actor& t) {
    Actor* body = actor.Get();
    if (!body || flying || body->IsSeated() || t.IsSeated() || t.dead) return false;
    const MeleeWeapon* melee = nullptr;
    for (const auto& slot : body->weapons)
        if (auto* m = dynamic_cast<MeleeWeapon*>(slot.Get());
            m && m->EffectivenessAgainst(t.GetTargetType()) != Weapon::Effectiveness::No)
            melee = m;
    if (!melee) return false;
    Vec3 toUs = body->Position() - t.Position();
    toUs.y = 0;
    const float range = math::Length(toUs);
    if (range <= melee->range || range > MELEE_RUSH_RANGE) return false;
    const Weapon* theirs = t.activeWeapon.Get();
    ActorController* mind = t.controller.Get();
    Vec3 facing = mind ? mind->FacingDirection() : t.transform().Forward();
    facing.y = 0;
    const bool unaware = math::Dot(math::Normalized(facing), toUs / range) < MELEE_UNAWARE_DOT;
    return unaware || (theirs && theirs->reloading);
}

bool AiActorController::IsReloading() const {
    Weapon* w = actor ? actor->activeWeapon.Get() : nullptr;
    return w && w->reloading;
}

bool AiActorController::CoolingDown() const {
    Weapon* w = actor ? actor->activeWeapon.Get() : nullptr;
    // Weapons with a cooldown of SLOW_COOLDOWN or less are not reported, so the short pause
    // between their shots does not count as cooling down.
    return w && w->configuration.cooldown > SLOW_COOLDOWN && w->CoolingDown();
}

// ---- the weapon routine ----------------------------------------------------

Routine AiActorController::AiWeapon() {
    co_await Wait::Seconds(Random::Range(0.0f, FIRST_WAIT_MAX_WEAPON));
    // Each tick returns its own delay, which lets a nearby fight be handled more often than a
    // distant one.
    for (;;) co_await Wait::Seconds(WeaponTick());
}

// One step in fixed priority: replace a weapon that has run dry, hand out ammunition, then first
// aid, and only then fight. The body is used unchecked, so the actor must exist.
float AiActorController::WeaponTick() {
    // The trigger is released first, so it stays pulled only if this tick decides so anew.
    fire = false;
    Actor* body = actor.Get();
    if (Weapon* w = body->activeWeapon.Get(); w && !w->HasAnyAmmo()) {
        if (Actor* t = target.Get()) {
            if (HasEffectiveWeaponAgainst(t)) {
                SwitchToEffectiveWeapon(t);
            } else {
                DropTarget();
                // Needed besides DropTarget, which leaves the weapon alone while the soldier is
                // fallen over.
                SwitchToPrimaryWeapon();
            }
        } else {
            SwitchToPrimaryWeapon();
        }
    }
    Actor* player = ActorManager::instance ? ActorManager::instance->player.Get() : nullptr;
    // The short-circuit order matters: playerNear implies a non-null player, which is why the
    // calls below may read its fields behind it.
    const bool playerNear = player && !player->dead && player->team == body->team &&
                            math::Distance(player->Position(), body->Position()) < HELP_PLAYER_RANGE;
    if (HelpFriends(body->hasAmmoBox, body->ammoBoxSlot, squad && squad->MemberNeedsResupply(),
                    playerNear && player->needsResupply))
        return AI_TICK_PERIOD;
    if (HelpFriends(body->hasMedipack, body->medipackSlot, squad && squad->MemberNeedsHealth(),
                    playerNear && player->health < NEEDS_HEALTH_BELOW))
        return AI_TICK_PERIOD;
    if (HasTarget() && body->activeWeapon) return EngageTick();
    fire = false;
    return AI_TICK_PERIOD;
}

// Returns true when helping takes up this tick, even if nothing is thrown yet; WeaponTick then
// goes no further. A current target always comes before helping.
bool AiActorController::HelpFriends(bool hasItem, int slot, bool squadNeeds, bool playerNeeds) {
    Actor* body = actor.Get();
    // The slot is used as an index only after hasItem has been confirmed.
    if (HasTarget() || !hasItem) return false;
    Weapon* item = body->weapons[static_cast<size_t>(slot)].Get();
    if (!item || !item->AmmoFull() || !(squadNeeds || playerNeeds)) return false;
    if (body->activeWeapon == item) {
        // playerNeeds can only be true when WeaponTick found the player, so the manager instance
        // exists here.
        if (playerNeeds)
            if (Actor* player = ActorManager::instance->player.Get()) LookAt(player->Position());
        // The random draw spreads use over several ticks, and nothing is handed out on the run to
        // cover.
        fire = !IsMovingToCover() && Random::Range(0, 2) == 0;
    } else {
        // Switching takes this tick; the item is used on a later one, once it is the active
        // weapon.
        body->SwitchWeapon(slot);
    }
    return true;
}

Vec3 AiActorController::AimAxis() {
    // A mounted gun turns after the gunner's look and fires along its own barrel.
    Seat* s = actor ? actor->seat.Get() : nullptr;
    const Weapon* mounted = s && s->HasMountedWeapon() ? s->weapon.Get() : nullptr;
    if (mounted && mounted->configuration.muzzle) return mounted->configuration.muzzle->transform().Forward();
    return FacingDirection();
}

float AiActorController::EngageTick() {
    Actor* body = actor.Get();
    if (SwitchForArmsLength(target.Get())) return AI_TICK_PERIOD;
    // Rushing in for the blow, the bot holds its fire so as not to give itself away.
    if (RushForMelee()) return AI_TICK_PERIOD;
    Weapon* w = body->activeWeapon.Get();
    if (w->IsEmpty()) {
        SwitchToEffectiveWeapon(target.Get());
        return AI_TICK_PERIOD;
    }
    const Vec3 m = body->WeaponMuzzlePosition();
    const Vec3 a = AimAxis();
    const Vec3 h = math::Normalized(math::Cross(a, math::UP));
    const Vec3 delta = GetTargetAcquiredPosition() - m + WeaponLead();
    const float bound = w->configuration.aiAllowedAimSpread * Parameters().AI_FIRE_RECTANGLE_BOUND;
    const bool aimGood = math::Dot(delta, a) > 0 && std::fabs(math::Dot(delta, h)) < bound &&
                         std::fabs(math::Dot(delta, math::Cross(a, h))) < bound;
    const float distance = math::Length(delta);
    if (aimGood && w->CanFire() && CanSeeActor(target.Get(), false))
        fire = w->configuration.aiIgnoreFriendlies ||
               (!FriendInLineOfFire(m, a, distance) && !FriendNearLineOfFire(*w, m, a, m + delta) &&
                !FriendInBlast(*w, m, a, m + delta));
    return AI_WEAPON_FAST_TICK_PERIOD + (AI_WEAPON_SLOW_TICK_PERIOD - AI_WEAPON_FAST_TICK_PERIOD) *
                                            std::min(distance / AI_WEAPON_SLOW_TICK_DISTANCE, 1.0f);
}

namespace {
const Object* ProjectileTemplate(const Weapon& w) {
    if (!w.configuration.projectileTemplate.IsSet()) return nullptr;
    return Engine::Current().templates.Get(w.configuration.projectileTemplate);
}
}  // namespace

float AiActorController::BlastRange(const Weapon& w) {
    const Object* proto = ProjectileTemplate(w);
    if (!proto) return 0.0f;
    if (const auto* p = proto->GetComponent<ExplodingProjectile>())
        return p->explosionConfiguration.damageRange;
    if (const auto* g = proto->GetComponent<GrenadeProjectile>())
        return g->explosionConfiguration.damageRange;
    return 0.0f;
}

bool AiActorController::ThrowsGrenades(const Weapon& w) {
    const Object* proto = ProjectileTemplate(w);
    return proto && proto->GetComponent<GrenadeProjectile>();
}

namespace {
const Projectile* ProjectileOf(const Weapon& w) {
    const Object* proto = ProjectileTemplate(w);
    return proto ? proto->GetComponent<Projectile>() : nullptr;
}

// How a soldier is moving, read without touching its brain's state (a bot's
// Velocity() gains it fatigue).
Vec3 MotionOf(Actor& a) {
    auto* brain = dynamic_cast<AiActorController*>(a.controller.Get());
    if (!brain || a.IsSeated()) return a.Velocity();
    const NavAgent* agent = brain->agent.Get();
    return agent && agent->hasPath() ? agent->velocity() : Vec3(0.0f);
}
}  // namespace

Vec3 AiActorController::GrenadeLanding(const Vec3& muzzle, const Vec3& velocity, float fuse) {
    const Vec3 g = Physics::gravity();
    Vec3 p = muzzle, v = velocity;
    RaycastHit hit;
    for (float t = 0.0f; t < fuse; t += GRENADE_ARC_STEP) {
        const Vec3 next = p + v * GRENADE_ARC_STEP + 0.5f * g * GRENADE_ARC_STEP * GRENADE_ARC_STEP;
        if (Physics::Linecast(p, next, hit, GrenadeProjectile::LAYER_MASK)) return hit.point;
        v += g * GRENADE_ARC_STEP;
        p = next;
    }
    return p;  // still in the air when the fuse burns down
}

bool AiActorController::LaunchArcHit(const Vec3& from, const Vec3& velocity, float duration,
                                     Vec3& where) const {
    const Vec3 g = Physics::gravity();
    Vec3 p = from, v = velocity;
    RaycastHit hit;
    for (float t = 0.0f; t < duration; t += GRENADE_ARC_STEP) {
        const Vec3 next = p + v * GRENADE_ARC_STEP + 0.5f * g * GRENADE_ARC_STEP * GRENADE_ARC_STEP;
        const float step = math::Distance(p, next);
        if (step > 1e-5f && LaunchPathHit(p, (next - p) / step, step, hit)) {
            where = hit.point;
            return true;
        }
        v += g * GRENADE_ARC_STEP;
        p = next;
    }
    where = p;
    return false;
}

bool AiActorController::LaunchPathHit(const Vec3& from, const Vec3& aim, float length,
                                      RaycastHit& hit) const {
    // The shot passes its own body and, fired from a seat, its own vehicle.
    Seat* seat = actor->seat.Get();
    const Vehicle* own = seat ? seat->GetComponentInParent<Vehicle>() : nullptr;
    std::vector<RaycastHit> all = Physics::RaycastAll(from, aim, length, Projectile::HIT_MASK);
    std::sort(all.begin(), all.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    for (const RaycastHit& h : all) {
        if (Hitbox::BelongsTo(h, actor.Get())) continue;
        if (own && h.object && h.object->GetComponentInParent<Vehicle>() == own) continue;
        hit = h;
        return true;
    }
    return false;
}

bool AiActorController::FriendInBlast(const Weapon& w, const Vec3& muzzle, const Vec3& aim,
                                      const Vec3& aimPoint) const {
    const Projectile* shot = ProjectileOf(w);
    const bool grenade = ThrowsGrenades(w);
    // A grenade bounces and rolls on until its fuse burns down.
    const float blast = BlastRange(w) + (grenade ? GRENADE_ROLL_MARGIN : 0.0f);
    if (blast <= 0.0f || !shot) return false;
    const float speed = std::max(shot->configuration.speed, 1.0f);
    // Where the shot bursts and when: a grenade where its arc first meets the
    // ground or a wall (one thrown against a wall close by lands at the
    // thrower's feet) when its fuse burns down; a rocket where its line meets
    // the ground, a wall, the sill in the way (the muzzle sits lower than the
    // eyes that saw the target) or a soldier, by the aim point or past it (the
    // aim may be well off the enemy, and a miss flies on).
    Vec3 landing = aimPoint;
    float burstTime = 0.0f;
    RaycastHit hit;
    const auto* missile = dynamic_cast<const JavelinMissile*>(shot);
    Vec3 from = muzzle - aim * MUZZLE_BACKSET;  // the muzzle may already poke into the wall
    Vec3 along = aim;
    float before = 0.0f;  // s before the straight stretch starts
    if (grenade) {
        landing = GrenadeLanding(from, aim * speed, shot->configuration.lifetime);
        burstTime = shot->configuration.lifetime;
    } else {
        if (missile) {
            // A guided missile falls from the tube until its motor lights (aimed
            // low it strikes the ground at the gunner's feet), then turns onto
            // its target: a wall or a mate in between takes it.
            const float eject = std::max(missile->ejectSpeed, 1.0f);
            before = missile->thrustStartAction.lifetime;
            if (LaunchArcHit(from, aim * eject, before + MUZZLE_BACKSET / eject, from)) {
                landing = from;
                burstTime = math::Distance(muzzle, landing) / eject;
            } else {
                along = math::Normalized(aimPoint - from);
            }
        }
        if (burstTime <= 0.0f) {
            const float length = math::Distance(from, aimPoint) + PAST_TARGET_CHECKED;
            if (LaunchPathHit(from, along, length, hit)) landing = hit.point;
            burstTime = before + math::Distance(from, landing) / speed;
        }
    }
    // Around where it bursts, and around the target itself (the first aim is
    // off, and a near miss bursts by the target all the same); a mate counts
    // where he stands and where he will be by then, walking on as he goes.
    const float reach = blast + BLAST_MARGIN;
    Actor* t = target.Get();
    for (const Vec3& at : {landing, t ? t->CenterPosition() : landing})
        for (Actor* other : ActorManager::AliveActorsInRange(at, reach + MAX_FRIEND_SPEED * burstTime)) {
            if (other->team != actor->team) continue;
            const Vec3 there = other->Position() + MotionOf(*other) * burstTime;
            if (math::Distance(other->Position(), at) < reach || math::Distance(there, at) < reach)
                return true;
        }
    return false;
}

bool AiActorController::FriendInLineOfFire(const Vec3& muzzle, const Vec3& aim, float range) const {
    if (range <= FRIENDLY_FIRE_FREE_DISTANCE) return false;
    // Shots spread: a mate beside the line counts as on it. The bot's own hit
    // boxes (the muzzle sits among them) never stop it shooting.
    for (const RaycastHit& hit :
         Physics::SphereCastAll(muzzle + aim * 0.3f, FRIENDLY_FIRE_RADIUS, aim,
                                range - FRIENDLY_FIRE_FREE_DISTANCE, FRIENDLY_LAYER_MASK)) {
        if (!hit.object || hit.object->Layer() != Hitbox::LAYER || Hitbox::BelongsTo(hit, actor.Get()))
            continue;
        Hitbox* box = hit.object->GetComponent<Hitbox>();
        Hurtable* owner = box ? box->parent.Get() : nullptr;
        if (owner && owner->team == actor->team) return true;
    }
    return false;
}

bool AiActorController::FriendNearLineOfFire(const Weapon& w, const Vec3& muzzle, const Vec3& aim,
                                             const Vec3& aimPoint) const {
    // Shots leave in a cone, not on a line: the weapon's spread widens it (the
    // kick and the aim's wobble move the line itself, which is looked at anew
    // as each shot leaves), and the aim may be well off the enemy (the trigger
    // allows it). A mate inside the cone counts as in the way, by the enemy as
    // well (he does not shield a mate the aim passes nearer) and past him,
    // where the misses fly on.
    const float range = math::Dot(aimPoint - muzzle, aim);
    const float farthest = range + PAST_TARGET_CHECKED;
    if (farthest <= 0.0f) return false;
    const float cone = w.configuration.spread;
    const float speed = std::max(w.projectileSpeed, 1.0f);
    const Vec3 g = Physics::gravity();
    const Vec3 middle = muzzle + aim * (0.5f * farthest);
    for (Actor* other :
         ActorManager::AliveActorsInRange(middle, 0.5f * farthest + FRIEND_BODY_RADIUS + cone * farthest)) {
        if (other == actor.Get() || other->team != actor->team) continue;
        const Vec3 offset = other->CenterPosition() - muzzle;
        const float along = math::Dot(offset, aim);
        if (along <= -FRIEND_BODY_RADIUS || along > farthest) continue;
        // Measured from where the shot is as it passes him, dropping as it flies.
        const float flight = std::max(along, 0.0f) / speed;
        const float off = math::Length(offset - aim * along - 0.5f * g * flight * flight);
        if (off < FRIEND_BODY_RADIUS + cone * std::max(along, 0.0f)) return true;
    }
    return false;
}

bool AiActorController::Fire() {
    // The trigger is decided up to half a second before the body pulls it,
    // and the body moves on meanwhile (a walking one in steps): an exploding
    // shot gets a last look from where the muzzle is as it leaves.
    if (fire && LaunchHurtsFriends()) fire = false;
    // Looked at as the body pulls the trigger, so that a mate who stepped into
    // the line since the last decision stops this very shot.
    ReleaseTriggerForFriends();
    return fire;
}

bool AiActorController::LaunchHurtsFriends() {
    Actor* body = actor.Get();
    Weapon* w = body ? body->activeWeapon.Get() : nullptr;
    if (!w || !HasTarget() || w->configuration.aiIgnoreFriendlies || !w->CanFire() || BlastRange(*w) <= 0.0f)
        return false;
    const Vec3 m = body->WeaponMuzzlePosition();
    const Vec3 a = AimAxis();
    return FriendInBlast(*w, m, a, m + a * math::Distance(GetTargetAcquiredPosition(), m));
}

void AiActorController::ReleaseTriggerForFriends() {
    // The trigger is decided up to half a second apart: a mate who steps into
    // the line of fire meanwhile releases it at once.
    Actor* body = actor.Get();
    Weapon* w = body ? body->activeWeapon.Get() : nullptr;
    if (!fire || !w || !HasTarget() || w->configuration.aiIgnoreFriendlies) return;
    const Vec3 m = body->WeaponMuzzlePosition();
    const Vec3 a = AimAxis();
    const float range = math::Distance(GetTargetAcquiredPosition(), m);
    if (FriendInLineOfFire(m, a, range) ||
        FriendNearLineOfFire(*w, m, a, GetTargetAcquiredPosition() + WeaponLead()))
        fire = false;
}
