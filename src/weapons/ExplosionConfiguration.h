#pragma once
// How a blast damages and pushes what is around it
// (ExplodingProjectile::ExplosionConfiguration). Outside ExplodingProjectile so
// that the registry, which applies blasts, can declare it ahead.
#include "platform/core/AnimationCurve.h"
#include "platform/core/Fields.h"

struct ExplosionConfiguration {
    float damage = 300.0f;         // health damage at the centre
    float balanceDamage = 300.0f;  // balance damage at the centre
    float force = 500.0f;          // impulse at the centre
    float damageRange = 6.0f;      // m; normalises damageFalloff; vehicles beyond take nothing
    AnimationCurve damageFalloff = AnimationCurve::Linear(0, 1, 1, 0);
    float balanceRange = 9.0f;  // m; soldiers within are affected
    AnimationCurve balanceFalloff = AnimationCurve::Linear(0, 1, 1, 0);

    static void DeclareFields(FieldTable<ExplosionConfiguration>& f);
};
