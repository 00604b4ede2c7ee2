#pragma once
// What a brain hands its soldier at every spawn (WeaponManager::LoadoutSet):
// five entries for slots 0 (primary) to 4 (gear3); an empty entry leaves its
// slot empty. Outside WeaponManager so that the brain's contract can declare it
// ahead.
#include <optional>

#include "weapons/WeaponEntry.h"

struct LoadoutSet {
    std::optional<WeaponEntry> primary, secondary, gear1, gear2, gear3;
    const std::optional<WeaponEntry>& Slot(int i) const;
};
