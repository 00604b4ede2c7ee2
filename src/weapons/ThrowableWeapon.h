#pragma once
// Grenades and thrown gear. The player's throw leaves the hand when the arm
// animation releases it; a bot's throw leaves at once.
#include "weapons/Weapon.h"

class ThrowableWeapon : public Weapon {
    FRONTLINE_COMPONENT(ThrowableWeapon, Weapon)
public:
    float throwReleaseTime = 0.3f;  // s from the trigger to the release in the throw animation

    void Unholster() override;
    void Fire(const Vec3& direction, bool useMuzzleDirection) override;
    bool CanBeAimed() override;
    // The item leaves along the muzzle (the throw animation's release event).
    void SpawnThrowable();
    bool ThrowPending() const { return IsInvoking("SpawnThrowable"); }

    static void DeclareFields(FieldTable<ThrowableWeapon>& f);
};
