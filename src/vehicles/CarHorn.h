#pragma once
// The driver's "weapon" of a car: firing sounds the horn (and, loud, makes the
// driver noticed for a while). No projectile, no ammunition used.
#include "vehicles/MountedWeapon.h"

class CarHorn : public MountedWeapon {
    FRONTLINE_COMPONENT(CarHorn, MountedWeapon)
public:
    void Shoot(Vec3 direction, bool useMuzzleDirection) override;

    static void DeclareFields(FieldTable<CarHorn>&) {}
};
