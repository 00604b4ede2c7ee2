/*
 * Replaces the single-step reload with one that depends on who holds the weapon. For the player,
 * NewShell re-invokes itself until the tube is full or the spares are gone, then schedules
 * ReloadDone; for a bot the base reload runs with a computed time.
 */
#include "weapons/ShellLoadedWeapon.h"

void ShellLoadedWeapon::DeclareFields(FieldTable<ShellLoadedWeapon>& f) {
    f.Add("aiReloadTimePerShell", &ShellLoadedWeapon::aiReloadTimePerShell)
        .Add("shellInsertTime", &ShellLoadedWeapon::shellInsertTime);
    f.Operation("NewShell", &ShellLoadedWeapon::NewShell);
}

void ShellLoadedWeapon::Reload(bool overrideHolstered) {
    if (!(unholstered || overrideHolstered) || reloading) return;
    if (Animated()) {
        Weapon::Reload(false);
        CancelInvoke("ReloadDone");  // the shells close the reload themselves
        // The base refuses to reload a holstered weapon, so the flag tells whether a reload really
        // began.
        if (reloading) Invoke("NewShell", shellInsertTime);
        return;
    }
    // With 2 of 6 shells loaded, a bot waits 4 × 0.4 = 1.6 s.
    configuration.reloadTime = aiReloadTimePerShell * static_cast<float>(configuration.ammo - ammo);
    Weapon::Reload(false);
}

void ShellLoadedWeapon::NewShell() {
    ammo += 1;
    RemoveSpareAmmo(1);
    AmmoChanged();
    if (ammo < configuration.ammo && HasSpareAmmo()) {
        Invoke("NewShell", shellInsertTime);
        return;
    }
    Invoke("ReloadDone", configuration.reloadTime);
}

void ShellLoadedWeapon::Fire(const Vec3& direction, bool useMuzzleDirection) {
    // The player may cut a shell reload short to fire what is loaded.
    if (Animated() && reloading && ammo > 0 && !holdingFire) {
        // Either the next shell or the closing step may be pending. A late one would otherwise
        // still act on the weapon after the shot.
        CancelInvoke("NewShell");
        CancelInvoke("ReloadDone");
        reloading = false;
    }
    Weapon::Fire(direction, useMuzzleDirection);
}
