#pragma once
// A weapon that belongs to a vehicle seat instead of a soldier's loadout: the
// seat makes its occupant the user, who takes it up as the active weapon on
// entering and fires it through the normal weapon path. Against a hand-held
// weapon it keeps its own spare ammunition (the user's slots are not
// involved), always fires along its muzzle, and is never hidden nor
// deactivated: it stays on the vehicle whoever uses it.
#include "weapons/Weapon.h"

class MountedWeapon : public Weapon {
    FRONTLINE_COMPONENT(MountedWeapon, Weapon)
public:
    // Rounds in reserve, or UNLIMITED_SPARE_AMMO; configuration.spareAmmo when created.
    int spareAmmo = 0;

    void Fire(const Vec3& direction, bool useMuzzleDirection) override;
    int RemoveSpareAmmo(int count) override;
    int GetSpareAmmo() override { return spareAmmo; }
    void Hide() override {}
    void Show() override {}
    void Unholster() override;
    void Holster() override;

    static void DeclareFields(FieldTable<MountedWeapon>&) {}

protected:
    void Awake() override;
    // The user's brain, for the turning parts: the player's mouse or a bot's facing.
    bool UserIsAi() const;
};
