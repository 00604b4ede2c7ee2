#pragma once
// A simulated shot: moves every frame under gravity, finds what it hits with a
// ray cast along its path and applies the hit.
#include "actors/Actor.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"

class Projectile : public Component {
    FRONTLINE_COMPONENT(Projectile, Component)
public:
    struct Configuration {
        float speed = 300.0f;        // m/s
        float impactForce = 200.0f;  // impulse to struck bodies and soldiers
        float lifetime = 2.0f;       // s
        float damage = 70.0f;
        float balanceDamage = 60.0f;
        float impactDecalSize = 0.2f;  // m
        bool piercing = false;
        bool makesFlybySound = false;
        float flybyPitch = 1.0f;
        float dropoffEnd = 300.0f;  // m that maps to the end of the drop-off curve
        AnimationCurve damageDropOff = AnimationCurve::Constant(1.0f);

        static void DeclareFields(FieldTable<Configuration>& f);
    };

    Configuration configuration;
    Vec3 velocity{0, 0, 0};
    float expireTime = 0;
    Ref<Actor> source;
    bool travellingTowardsPlayer = false;
    float travelDistance = 0;

    virtual float Damage();
    virtual float BalanceDamage() { return configuration.balanceDamage; }

    static void DeclareFields(FieldTable<Projectile>& f);
};
