#pragma once
// A melee tool that also repairs: a swing that meets a vehicle mends it, and
// goes on to strike a soldier in the way.
#include "weapons/MeleeWeapon.h"

class Vehicle;

class Wrench : public MeleeWeapon {
    FRONTLINE_COMPONENT(Wrench, MeleeWeapon)
public:
    static constexpr int VEHICLE_HIT_MASK = 4096;  // layer 12, vehicles

    float repairHealth = 50.0f;  // per swing
    const AudioClip* repairSound = nullptr;

    void ShootMeleeRay() override;

    static void DeclareFields(FieldTable<Wrench>& f);

protected:
    // The vehicle struck now (and repaired), or none.
    Vehicle* RepairStruckVehicle();
};
