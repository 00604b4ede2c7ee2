/*
 * Throws one item per trigger press and readies the next from the spares. Fire either shoots at
 * once or schedules SpawnThrowable, which shoots and then reloads.
 */
#include "weapons/ThrowableWeapon.h"

#include "platform/core/Time.h"

void ThrowableWeapon::DeclareFields(FieldTable<ThrowableWeapon>& f) {
    f.Add("throwReleaseTime", &ThrowableWeapon::throwReleaseTime);
    f.Operation("SpawnThrowable", &ThrowableWeapon::SpawnThrowable);
}

void ThrowableWeapon::Unholster() {
    Weapon::Unholster();
    if (ammo == 0) ReloadDone();  // the next one comes from the spare count, no wait
}

void ThrowableWeapon::Fire(const Vec3& direction, bool useMuzzleDirection) {
    if (CanFire()) {
        // The cooldown starts at the trigger; Shoot sets the time again when the item leaves.
        lastFired = Time::time;
        if (Animated())
            Invoke("SpawnThrowable", throwReleaseTime);
        else
            Shoot(direction, useMuzzleDirection);
    }
    holdingFire = true;
}

void ThrowableWeapon::SpawnThrowable() {
    // The zero direction is a placeholder that Shoot replaces with the muzzle's forward.
    Shoot(Vec3(0.0f), true);
    Reload(false);
}

bool ThrowableWeapon::CanBeAimed() {
    return unholstered && !reloading && HasLoadedAmmo();
}
