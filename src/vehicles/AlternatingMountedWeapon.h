#pragma once
// A mounted weapon with several tubes (a rocket pod) that fires from each in
// turn; MuzzlePosition names the tube that fires next.
#include <vector>

#include "vehicles/MountedWeapon.h"

class AlternatingMountedWeapon : public MountedWeapon {
    FRONTLINE_COMPONENT(AlternatingMountedWeapon, MountedWeapon)
public:
    std::vector<Ref<Object>> muzzles;
    int currentMuzzle = 0;  // the tube that fires next

    Projectile* SpawnProjectile(const Vec3& direction) override;
    Vec3 MuzzlePosition() override;

    static void DeclareFields(FieldTable<AlternatingMountedWeapon>& f);
};
