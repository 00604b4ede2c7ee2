#pragma once
// The level's catalogue of everything a soldier can carry. Its records
// (WeaponEntry, LoadoutSet) have headers of their own, so that the soldier's
// headers can declare them ahead; their nested names here stay.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/Key.h"
#include "weapons/LoadoutSet.h"
#include "weapons/WeaponEntry.h"

class WeaponManager : public Component {
    FRONTLINE_COMPONENT(WeaponManager, Component)
public:
    using WeaponSlot = ::WeaponSlot;
    using WeaponEntry = ::WeaponEntry;
    using LoadoutSet = ::LoadoutSet;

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
