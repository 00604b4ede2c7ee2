#pragma once
// The level's catalogue of everything a soldier can carry, and the loadout
// records built from it.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

class WeaponManager : public Component {
    FRONTLINE_COMPONENT(WeaponManager, Component)
public:
    enum class WeaponSlot { Primary = 0, Secondary = 1, Gear = 2, LargeGear = 3 };

    struct WeaponEntry {
        std::string name = "Weapon";  // unique display name; the key AI loadouts use
        std::string image;            // icon on the loadout screen
        TemplateRef weaponTemplate;   // the weapon object a soldier is equipped with
        WeaponSlot slot = WeaponSlot::Primary;
        bool hidden = false;  // not offered on the loadout screen

        static void DeclareFields(FieldTable<WeaponEntry>& f);
    };

    // Five entries for slots 0 (primary) to 4 (gear3); an empty entry leaves its slot empty.
    struct LoadoutSet {
        std::optional<WeaponEntry> primary, secondary, gear1, gear2, gear3;
        const std::optional<WeaponEntry>& Slot(int i) const;
    };

    static inline WeaponManager* instance = nullptr;
    std::vector<WeaponEntry> weapons;
    int sequenceIndex = 0;

    static std::vector<WeaponEntry> GetWeaponEntriesOfSlot(WeaponSlot slot);
    static std::optional<WeaponEntry> EntryNamed(const std::string& name);
    void ShowAllWeapons();

    static void DeclareFields(FieldTable<WeaponManager>& f);

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

template <>
struct EnumNames<WeaponManager::WeaponSlot> {
    static constexpr std::array<const char*, 4> names{"Primary", "Secondary", "Gear", "LargeGear"};
};
