/*
 * Flies a shot from launch to impact or expiry. Start turns the object's facing into a velocity,
 * then Update applies gravity and hands the step to Travel, which casts a ray and either lets Hit
 * consume the shot or moves it on. Hit deals the damage and the push and retires the object, and
 * FlybyTest watches for the moment the shot passes the player. The weapon must set source and id
 * after creating the shot, since hits on the shooter and the event log depend on them.
 */
#include "weapons/Projectile.h"

#include "actors/Actor.h"
#include "actors/Hitbox.h"
#include "match/ActorManager.h"
#include "match/util/SMath.h"
#include "platform/core/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "player/FpsActorController.h"
#include "ui/IngameUi.h"
#include "weapons/DecalManager.h"

void Projectile::Configuration::DeclareFields(FieldTable<Configuration>& f) {
    f.Add("speed", &Configuration::speed)
        .Add("impactForce", &Configuration::impactForce)
        .Add("lifetime", &Configuration::lifetime)
        .Add("damage", &Configuration::damage)
        .Add("balanceDamage", &Configuration::balanceDamage)
        .Add("impactDecalSize", &Configuration::impactDecalSize)
        .Add("piercing", &Configuration::piercing)
        .Add("makesFlybySound", &Configuration::makesFlybySound)
        .Add("flybyPitch", &Configuration::flybyPitch)
        .Add("dropoffEnd", &Configuration::dropoffEnd)
        .Add("damageDropOff", &Configuration::damageDropOff);
}

void Projectile::DeclareFields(FieldTable<Projectile>& f) {
    f.Add("configuration", &Projectile::configuration);
}

float Projectile::DamageDropOff() const {
    // The curve is sampled at the fraction of dropoffEnd covered: 150 m of 300 m reads it at 0.5.
    // Damage and BalanceDamage both scale by the result.
    return configuration.damageDropOff.Evaluate(travelDistance / configuration.dropoffEnd);
}

Actor* Projectile::Player() {
    return ActorManager::instance ? ActorManager::instance->player.Get() : nullptr;
}

namespace {
int64_t lastId = 0;
}  // namespace

int64_t Projectile::NextId() {
    // Numbers start at 1 after a reset, which leaves 0 to mean a shot that was never numbered.
    return ++lastId;
}
void Projectile::ResetIds() {
    lastId = 0;
}

void Projectile::OnDestroy() {
    // A shot without a number had no "shot" line in the log, so it gets no end line either.
    if (id > 0) EventLog::Write("projectile_end", {{"projectile", id}, {"end", end}});
}

void Projectile::Start() {
    // The facing at this moment fixes the course, so any spread must already be in the object's
    // rotation.
    velocity = transform().Forward() * configuration.speed;
    expireTime = Time::time + configuration.lifetime;
    ActorManager::RegisterProjectile(this);
}

void Projectile::Update() {
    if (Time::time > expireTime) {
        Destroy(object());
        SetEnabled(false);
        return;
    }
    Vec3 before = transform().Position();
    const float dt = Time::deltaTime;
    travelDistance += configuration.speed * dt;
    velocity += Physics::gravity() * dt;
    Travel(velocity * dt);
    if (configuration.makesFlybySound) FlybyTest(before);
}

// At 300 m/s and 60 frames a second the step is 5 m and the ray 10 m. A consumed shot stays where
// it was; otherwise it moves by the full delta. A step of almost no length skips the ray, as it
// has no direction to normalise.
void Projectile::Travel(const Vec3& delta) {
    float len = math::Length(delta);
    Vec3 direction = len > 1e-5f ? delta / len : Vec3(0.0f);
    Vec3 from = transform().Position();
    RaycastHit hit;
    // A shot leaves its shooter's body before it can strike.
    if (len > 1e-5f && Hitbox::RaycastPast(source.Get(), from, direction, hit, 2.0f * len, HIT_MASK) &&
        Hit(Ray{from, direction}, hit)) {
        // Hit works on its own copy of the hit, so after piercing a panel the decal still lands on
        // the surface struck first.
        if (hit.object && hit.object->Layer() == LEVEL_LAYER) SpawnDecal(hit);
        return;
    }
    transform().SetPosition(from + delta);
}

bool Projectile::Hit(const Ray& ray, const RaycastHit& first) {
    RaycastHit hit = first;
    // A thin surface lets the shot through to whatever lies just behind it.
    if (hit.collider && hit.object && hit.object->tag == "Piercable") {
        Collider* panel = hit.collider;
        // The panel is switched off just for this ray, which would otherwise strike it again. If
        // nothing lies within PIERCING_RANGE behind it, the panel itself remains the hit.
        panel->SetEnabled(false);
        Physics::SyncTransforms();
        RaycastHit behind;
        if (Physics::Raycast(hit.point, ray.direction, behind, PIERCING_RANGE, HIT_MASK)) hit = behind;
        panel->SetEnabled(true);
    }
    end = "impact";
    if (hit.object && Hitbox::IsHitboxLayer(hit.object->Layer())) {
        if (Hitbox* box = hit.object->GetComponent<Hitbox>()) {
            // The shooter's own hitboxes take no damage, but the shot is still used up and ends as
            // "impact".
            bool own = Hitbox::BelongsTo(hit, source.Get());
            const bool taken = !own && box->ProjectileHit(*this, hit.point);
            if (taken) end = "hit";
            if (taken && source && !source->aiControlled && IngameUi::instance) IngameUi::instance->Hit();
        }
    }
    if (hit.rigidbody)
        hit.rigidbody->AddForceAtPosition(math::Normalized(velocity) * configuration.impactForce, hit.point,
                                          ForceMode::Impulse);
    // A shot that lands short of the player never passes him, so FlybyTest would stay silent; the
    // sound is played at the impact point instead. The flag dates from the previous frame's test
    // and is still false for a shot that strikes in its first frame.
    if (Actor* player = Player();
        configuration.makesFlybySound && travellingTowardsPlayer && player &&
        math::Distance(hit.point, player->Position()) < PASS_PLAYER_MAX_SOUND_DISTANCE) {
        if (FpsActorController::instance)
            FpsActorController::instance->BulletFlyby(hit.point, configuration.flybyPitch);
    }
    Destroy(object());
    SetEnabled(false);
    return true;
}

void Projectile::SpawnDecal(const RaycastHit& hit) {
    if (DecalManager::instance)
        DecalManager::AddDecal(hit.point, hit.normal, configuration.impactDecalSize,
                               DecalManager::DecalType::Impact);
}

void Projectile::FlybyTest(const Vec3& before) {
    Actor* player = Player();
    if (!player) return;
    Vec3 now = transform().Position();
    // Negative while the shot approaches the player, zero or positive once it is level with him or
    // past. Going from 2 m before him to 3 m beyond in one step flips the sign, and that flip
    // triggers the sound once per pass.
    float e = math::Dot(now - player->Position(), velocity);
    bool was = travellingTowardsPlayer;
    travellingTowardsPlayer = e < 0;
    if (was && e >= 0) {
        // The sound belongs at the nearest point of the path, not at either end of the step, which
        // may lie metres away.
        Vec3 c = SMath::LineVsPointClosest(before, now - before, player->Position());
        if (math::Distance(c, player->Position()) < PASS_PLAYER_MAX_SOUND_DISTANCE &&
            FpsActorController::instance)
            FpsActorController::instance->BulletFlyby(
                c, Random::Range(0.9f * configuration.flybyPitch, configuration.flybyPitch));
    }
}
