#pragma once
// Gear switched on and off instead of drawn (night vision): selecting its slot
// toggles it, and it stays active on the soldier from the spawn.
#include "weapons/Weapon.h"

class ToggleableItem : public Weapon {
    FRONTLINE_COMPONENT(ToggleableItem, Weapon)
public:
    void CullFpsObjects() override {}
    bool IsToggleable() override { return true; }
    void Unholster() override {}
    void Holster() override {}
};
