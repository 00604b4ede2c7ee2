#pragma once
// The procedural models of every weapon, gear item and projectile, registered
// in the mesh library under "weapon_..." and "projectile_..." names. Models
// point along +z (muzzle forward), grip at the origin, metres.
class WeaponModels {
public:
    // Registers them all (once; later calls do nothing).
    static void RegisterAll();
};
