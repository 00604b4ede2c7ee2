#pragma once
// A thrown medical kit: lies where physics leaves it and every 3 s heals every
// living soldier within 6 m (either team); each soldier it heals uses up part
// of its life.
#include "weapons/Projectile.h"
#include "weapons/WeaponEntry.h"

class Medipack : public Projectile {
    FRONTLINE_COMPONENT(Medipack, Projectile)
public:
    static constexpr const char* name = WeaponEntry::MEDIPACK_NAME;  // the catalogue entry that throws it
    static constexpr float RESUPPLY_RATE = 3.0f;                     // s between heals
    static constexpr float RESUPPLY_RANGE = 6.0f;                    // m

    float reducedLifetimePerResupply = 5.0f;  // s of life each healed soldier costs

    void Resupply();

    static void DeclareFields(FieldTable<Medipack>& f);

protected:
    void Start() override;
    void Update() override;
};
