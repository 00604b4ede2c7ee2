/*
 * Hands hits on a collider over to the body that owns it, and lets rays ignore a body's own
 * colliders. Projectile hits carry the shot's damage scaled by the part, while rigidbody hits deal
 * fixed damage and only their push grows with speed and mass. Both return whether the body took
 * the damage, and do nothing without a parent.
 */
#include "actors/Hitbox.h"

#include <algorithm>
#include <vector>

#include "actors/Actor.h"
#include "platform/core/EventLog.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/Projectile.h"

void Hitbox::DeclareFields(FieldTable<Hitbox>& f) {
    f.Add("parent", &Hitbox::parent).Add("multiplier", &Hitbox::multiplier);
}

bool Hitbox::BelongsTo(const RaycastHit& hit, const Hurtable* body) {
    if (!body || !hit.object || !IsHitboxLayer(hit.object->Layer())) return false;
    Hitbox* box = hit.object->GetComponent<Hitbox>();
    return box && box->parent.Get() == body;
}

bool Hitbox::RaycastPast(const Hurtable* self, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                         float length, int layerMask) {
    if (!Physics::Raycast(origin, direction, hit, length, layerMask)) return false;
    if (!BelongsTo(hit, self)) return true;
    // Rare (only next to the body): sort everything on the way and skip its own.
    std::vector<RaycastHit> all = Physics::RaycastAll(origin, direction, length, layerMask);
    // The loop below takes the first foreign hit as the nearest, which holds only once the hits
    // are in order of distance.
    std::sort(all.begin(), all.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    for (const RaycastHit& h : all)
        if (!BelongsTo(h, self)) {
            hit = h;
            return true;
        }
    // Here hit still holds the body's own collider from the first ray, so a caller must not read
    // it after false.
    return false;
}

bool Hitbox::ProjectileHit(Projectile& p, const Vec3& position) {
    Hurtable* body = parent.Get();
    if (!body) return false;
    Vec3 forward = p.transform().Forward();
    // A multiplier of 2 turns 30 damage into 60; balance damage is passed on unscaled.
    float damage = p.Damage() * multiplier;
    auto* actor = dynamic_cast<Actor*>(body);
    const Vec3 force = forward * p.configuration.impactForce;
    const bool taken =
        actor ? actor->DamageBy({p.source ? p.source->id : -1, p.weaponName}, damage, p.BalanceDamage(),
                                p.configuration.piercing, position, forward, force)
              : body->Damage(damage, p.BalanceDamage(), p.configuration.piercing, position, forward, force);
    // Written after the damage call, so the health logged is what the actor has afterwards.
    if (taken && actor)
        EventLog::Write("hit", {{"actor", actor->id},
                                {"by", p.source ? p.source->id : 0},
                                {"damage", damage},
                                {"part", object().name},
                                {"health", actor->health},
                                {"projectile", p.id}});
    return taken;
}

bool Hitbox::RigidbodyHit(Rigidbody& r, const Vec3& position) {
    Hurtable* body = parent.Get();
    if (!body) return false;
    Vec3 v = r.velocity();
    float speed = math::Length(v);
    // A body almost at rest has no usable direction, and dividing by its speed could divide by
    // zero.
    Vec3 direction = speed > 0.00001f ? v / speed : Vec3(0.0f);
    // The part's multiplier is not applied here. A mass of 1000 at speed 10 pushes with 1000 * 10
    // * 0.01 = 100.
    return body->Damage(20.0f, 200.0f, false, position, direction, v * r.mass * RIGIDBODY_HIT_FORCE);
}
