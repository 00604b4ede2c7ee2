#pragma once
// One catalogue entry (WeaponManager::WeaponEntry) and the slot it goes in.
// Outside WeaponManager so that the soldier's headers can declare it ahead.
#include <array>
#include <string>

#include "platform/core/Fields.h"

enum class WeaponSlot { Primary = 0, Secondary = 1, Gear = 2, LargeGear = 3 };

struct WeaponEntry {
    // Catalogue names of the two items that mark a soldier's resupply gear;
    // the loadout screen shows these names and the bots' gear pool draws them.
    static constexpr const char* AMMO_BAG_NAME = "弹药包";
    static constexpr const char* MEDIPACK_NAME = "医疗包";

    std::string name = "Weapon";  // unique display name; the key AI loadouts use
    std::string image;            // icon on the loadout screen
    TemplateRef weaponTemplate;   // the weapon object a soldier is equipped with
    WeaponSlot slot = WeaponSlot::Primary;
    bool hidden = false;  // not offered on the loadout screen

    static void DeclareFields(FieldTable<WeaponEntry>& f);
};

template <>
struct EnumNames<WeaponSlot> {
    static constexpr std::array<const char*, 4> names{"Primary", "Secondary", "Gear", "LargeGear"};
};
