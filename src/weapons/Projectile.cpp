#include "weapons/Projectile.h"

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

float Projectile::Damage() {
    return configuration.damage *
           configuration.damageDropOff.Evaluate(travelDistance / configuration.dropoffEnd);
}
