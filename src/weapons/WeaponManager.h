#pragma once
// The level's catalogue of everything a soldier can carry, and the loadout
// records built from it.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/Key.h"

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
    // The pieces the hidden key sequence is built from: the key at step i is
    // keyTableA[i] + keyTableB[i] - keyTableA[KEY_ANCHOR] (Key values).
    static constexpr int KEY_ANCHOR = 13;
    std::vector<int> keyTableA;  // 22 entries
    std::vector<int> keyTableB;  // 8 entries: the sequence's length
    // The key expected at `step`.
    Key ExpectedKey(int step) const;

    static std::vector<WeaponEntry> GetWeaponEntriesOfSlot(WeaponSlot slot);
    static std::optional<WeaponEntry> EntryNamed(const std::string& name);
    void ShowAllWeapons();

    static void DeclareFields(FieldTable<WeaponManager>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

template <>
struct EnumNames<WeaponManager::WeaponSlot> {
    static constexpr std::array<const char*, 4> names{"Primary", "Secondary", "Gear", "LargeGear"};
};
