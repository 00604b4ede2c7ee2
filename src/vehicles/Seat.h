#pragma once
#include "platform/core/Component.h"

// A place in a vehicle a soldier can occupy.
class Seat : public Component {
    FRONTLINE_COMPONENT(Seat, Component)
public:
    bool enclosed = false;  // occupants refuse non-piercing damage
    bool allowHandWeapons = false;
    bool CanUseWeapon() const { return allowHandWeapons; }
    bool HasMountedWeapon() const { return false; }
    static void DeclareFields(FieldTable<Seat>& f) {
        f.Add("enclosed", &Seat::enclosed).Add("allowHandWeapons", &Seat::allowHandWeapons);
    }
};
