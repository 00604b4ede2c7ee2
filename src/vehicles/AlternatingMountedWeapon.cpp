/*
 * Fires from a list of muzzles in rotation and leaves everything to the base weapon when the list
 * is empty. SpawnProjectile() uses the current muzzle and then advances, while MuzzlePosition()
 * only reads it, so a shot's origin must be asked for before the shot is spawned.
 */
#include "vehicles/AlternatingMountedWeapon.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "weapons/Projectile.h"

void AlternatingMountedWeapon::DeclareFields(FieldTable<AlternatingMountedWeapon>& f) {
    f.Add("muzzles", &AlternatingMountedWeapon::muzzles);
}

Projectile* AlternatingMountedWeapon::SpawnProjectile(const Vec3& direction) {
    if (muzzles.empty()) return MountedWeapon::SpawnProjectile(direction);
    Object* tube = muzzles[static_cast<size_t>(currentMuzzle) % muzzles.size()].Get();
    // Three muzzles give 0, 1, 2, 0. The turn passes on even if no projectile results below.
    currentMuzzle = (currentMuzzle + 1) % static_cast<int>(muzzles.size());
    const Vec3 d = direction + Random::InsideUnitSphere() * configuration.spread;
    if (!configuration.projectileTemplate.IsSet()) return nullptr;
    // An empty muzzle entry still takes its turn, firing from the weapon's own position.
    const Vec3 from = tube ? tube->transform().Position() : transform().Position();
    Object* o = Instantiate(configuration.projectileTemplate, from, math::LookRotation(d));
    Projectile* p = o ? o->GetComponent<Projectile>() : nullptr;
    if (p) p->source = user;
    return p;
}

Vec3 AlternatingMountedWeapon::MuzzlePosition() {
    if (muzzles.empty()) return MountedWeapon::MuzzlePosition();
    Object* tube = muzzles[static_cast<size_t>(currentMuzzle) % muzzles.size()].Get();
    return tube ? tube->transform().Position() : transform().Position();
}
