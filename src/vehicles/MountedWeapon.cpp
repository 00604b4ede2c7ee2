/*
 * Keeps a mounted weapon's own reserve of rounds and adapts firing, taking up and putting away to
 * a gun that stays on its vehicle.
 */
#include "vehicles/MountedWeapon.h"

#include <algorithm>

#include "actors/Actor.h"

void MountedWeapon::Awake() {
    Weapon::Awake();
    spareAmmo = configuration.spareAmmo;
}

void MountedWeapon::Fire(const Vec3& direction, bool) {
    // The caller's flag is dropped: the base class is told to use the muzzle direction whatever
    // was passed.
    Weapon::Fire(direction, true);
}

int MountedWeapon::RemoveSpareAmmo(int count) {
    if (spareAmmo == UNLIMITED_SPARE_AMMO) return count;
    if (spareAmmo < 0) return 0;  // NO_SPARE_AMMO
    const int before = spareAmmo;
    // Returns what was really taken: asked for 40 with 30 left, it leaves 0 and returns 30.
    spareAmmo = std::max(spareAmmo - count, 0);
    return before - spareAmmo;
}

void MountedWeapon::Unholster() {
    Weapon::Unholster();
    // Taken up empty, it reloads at once, before it is even drawn.
    if (ammo <= 0 && configuration.ammo != BOTTOMLESS_MAGAZINE && configuration.forceAutoReload) Reload(true);
}

void MountedWeapon::Holster() {
    // Does not go through Weapon::Holster. Clearing the flags and the pending calls keeps a reload
    // begun by one user from finishing after he has left.
    unholstered = false;
    reloading = false;
    CancelInvoke();
}

bool MountedWeapon::UserIsAi() const {
    const Actor* u = user.Get();
    return u && u->aiControlled;
}
