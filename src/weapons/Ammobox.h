#pragma once
// A thrown ammunition bag: lies where physics leaves it and every 3 s
// resupplies every living soldier within 6 m (either team) until it expires.
#include "weapons/Projectile.h"
#include "weapons/WeaponEntry.h"

class Ammobox : public Projectile {
    FRONTLINE_COMPONENT(Ammobox, Projectile)
public:
    static constexpr const char* name = WeaponEntry::AMMO_BAG_NAME;  // the catalogue entry that throws it
    static constexpr float RESUPPLY_RATE = 3.0f;                     // s between resupplies
    static constexpr float RESUPPLY_RANGE = 6.0f;                    // m

    void Resupply();

    static void DeclareFields(FieldTable<Ammobox>& f);

    // The thrown pack's start, shared with the medical kit: registered, launched
    // along its forward direction by physics, resupplying on a repeating call.
    static void Launch(Projectile& pack);
    // Removes the pack once its life is over; true when it did.
    static bool Expire(Projectile& pack);

protected:
    void Start() override;
    void Update() override;
};
