#include "match/GameTypes.h"
#include "weapons/DecalManager.h"
#include "weapons/ExplodingProjectile.h"
#include "weapons/Projectile.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponManager.h"

void RegisterWeaponTypes() {
    TypeRegistry::Register<DecalManager>();
    TypeRegistry::Register<WeaponManager>();
    TypeRegistry::Register<Weapon>();
    TypeRegistry::Register<Projectile>();
    TypeRegistry::Register<ExplodingProjectile>();
}
