/*
 * Turns a strike on one body part into a Damage call on the Hurtable that owns it, and does
 * nothing without an owner. The part's multiplier scales projectile damage only.
 */
#include "actors/Hitbox.h"

#include "actors/Actor.h"
#include "platform/core/EventLog.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/Projectile.h"

void Hitbox::DeclareFields(FieldTable<Hitbox>& f) {
    f.Add("parent", &Hitbox::parent).Add("multiplier", &Hitbox::multiplier);
}

bool Hitbox::ProjectileHit(Projectile& p, const Vec3& position) {
    Hurtable* body = parent.Get();
    if (!body) return false;
    Vec3 forward = p.transform().Forward();
    float damage = p.Damage() * multiplier;
    bool taken = body->Damage(damage, p.BalanceDamage(), p.configuration.piercing, position, forward,
                              forward * p.configuration.impactForce);
    // Logged only when the body accepted the damage and is an Actor; a projectile without a source
    // is logged as by 0.
    if (taken)
        if (auto* actor = dynamic_cast<Actor*>(body))
            EventLog::Write("hit", {{"actor", actor->id},
                                    {"by", p.source ? p.source->id : 0},
                                    {"damage", damage},
                                    {"part", object().name}});
    return taken;
}

bool Hitbox::RigidbodyHit(Rigidbody& r, const Vec3& position) {
    Hurtable* body = parent.Get();
    if (!body) return false;
    Vec3 v = r.velocity();
    float speed = math::Length(v);
    // Dividing by a near-zero speed would blow up the direction, so a resting body gives a zero
    // vector.
    Vec3 direction = speed > 0.00001f ? v / speed : Vec3(0.0f);
    // Damage is a flat 20 and 200 at any speed; only the push grows with momentum, so doubling
    // mass or velocity doubles it.
    return body->Damage(20.0f, 200.0f, false, position, direction, v * r.mass * RIGIDBODY_HIT_FORCE);
}
