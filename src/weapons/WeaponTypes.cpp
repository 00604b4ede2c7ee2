#include "match/GameTypes.h"
#include "weapons/BloodParticle.h"
#include "weapons/DecalManager.h"
#include "weapons/ExplodingProjectile.h"
#include "weapons/GrenadeProjectile.h"
#include "weapons/Projectile.h"
#include "weapons/Rocket.h"
#include "weapons/SoundBank.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponManager.h"
#include "weapons/WeaponModels.h"

void RegisterWeaponTypes() {
    WeaponModels::RegisterAll();
    TypeRegistry::Register<DecalManager>();
    TypeRegistry::Register<BloodParticle>();
    TypeRegistry::Register<WeaponManager>();
    TypeRegistry::Register<Weapon>();
    TypeRegistry::Register<Projectile>();
    TypeRegistry::Register<ExplodingProjectile>();
    TypeRegistry::Register<Rocket>();
    TypeRegistry::Register<GrenadeProjectile>();
    TypeRegistry::Register<SoundBank>();
}
