#pragma once
// The collider part through which projectiles, rammed vehicles and melee blows
// reach a body: it forwards them to Hurtable::Damage, scaling projectile
// health damage by its multiplier (head, limbs).
#include "actors/Hurtable.h"
#include "platform/physics/Layers.h"

struct RaycastHit;
class Projectile;
class Rigidbody;

class Hitbox : public Component {
    FRONTLINE_COMPONENT(Hitbox, Component)
public:
    static constexpr int LAYER = Layers::HITBOX;                // a living body's hit colliders
    static constexpr int RAGDOLL_LAYER = Layers::RAGDOLL;       // the ragdoll's colliders
    static constexpr int SEATED_LAYER = Layers::SEATED_HITBOX;  // a seated body's hit colliders
    static constexpr float RIGIDBODY_HIT_FORCE = 0.01f;

    Ref<Hurtable> parent;     // the body this collider belongs to
    float multiplier = 1.0f;  // on projectile health damage only

    static bool IsHitboxLayer(int layer) {
        return layer == LAYER || layer == SEATED_LAYER || layer == RAGDOLL_LAYER;
    }
    // The first hit of a ray that is not one of `self`'s own hit colliders: a
    // shot, or a bot's check of its line of fire, starts inside its own body.
    static bool RaycastPast(const Hurtable* self, const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                            float length, int layerMask);
    static bool BelongsTo(const RaycastHit& hit, const Hurtable* body);

    bool ProjectileHit(Projectile& p, const Vec3& position);
    bool RigidbodyHit(Rigidbody& r, const Vec3& position);

    static void DeclareFields(FieldTable<Hitbox>& f);
};
