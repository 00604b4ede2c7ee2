#pragma once
// A weapon loaded a shell at a time (shotguns). The player's reload puts in
// one shell per pass of the loading animation until the tube is full or the
// spare shells run out, and a trigger press between shells ends it so he can
// fire what is loaded; a bot's reload simply takes a time per missing shell.
#include "weapons/Weapon.h"

class ShellLoadedWeapon : public Weapon {
    FRONTLINE_COMPONENT(ShellLoadedWeapon, Weapon)
public:
    float aiReloadTimePerShell = 0.4f;  // s per missing shell, bots
    float shellInsertTime = 0.5f;       // s the loading animation takes per shell, the player

    void Reload(bool overrideHolstered) override;
    void Fire(const Vec3& direction, bool useMuzzleDirection) override;
    // One shell goes in (the loading animation's event).
    void NewShell();

    static void DeclareFields(FieldTable<ShellLoadedWeapon>& f);
};
