#include "weapons/ExplodingProjectile.h"

void ExplodingProjectile::ExplosionConfiguration::DeclareFields(FieldTable<ExplosionConfiguration>& f) {
    f.Add("damage", &ExplosionConfiguration::damage)
        .Add("balanceDamage", &ExplosionConfiguration::balanceDamage)
        .Add("force", &ExplosionConfiguration::force)
        .Add("damageRange", &ExplosionConfiguration::damageRange)
        .Add("damageFalloff", &ExplosionConfiguration::damageFalloff)
        .Add("balanceRange", &ExplosionConfiguration::balanceRange)
        .Add("balanceFalloff", &ExplosionConfiguration::balanceFalloff);
}

void ExplodingProjectile::DeclareFields(FieldTable<ExplodingProjectile>& f) {
    f.Add("explosionConfiguration", &ExplodingProjectile::explosionConfiguration)
        .Add("smokeTime", &ExplodingProjectile::smokeTime);
}
