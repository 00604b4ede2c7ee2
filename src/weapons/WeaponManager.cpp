#include "weapons/WeaponManager.h"

void WeaponManager::WeaponEntry::DeclareFields(FieldTable<WeaponEntry>& f) {
    f.Add("name", &WeaponEntry::name)
        .Add("image", &WeaponEntry::image)
        .Add("template", &WeaponEntry::weaponTemplate)
        .Add("slot", &WeaponEntry::slot)
        .Add("hidden", &WeaponEntry::hidden);
}

void WeaponManager::DeclareFields(FieldTable<WeaponManager>& f) {
    f.Add("weapons", &WeaponManager::weapons);
}

const std::optional<WeaponManager::WeaponEntry>& WeaponManager::LoadoutSet::Slot(int i) const {
    switch (i) {
        case 0:
            return primary;
        case 1:
            return secondary;
        case 2:
            return gear1;
        case 3:
            return gear2;
        default:
            return gear3;
    }
}

std::vector<WeaponManager::WeaponEntry> WeaponManager::GetWeaponEntriesOfSlot(WeaponSlot slot) {
    std::vector<WeaponEntry> out;
    if (!instance) return out;
    for (const WeaponEntry& e : instance->weapons)
        if (e.slot == slot) out.push_back(e);
    return out;
}

std::optional<WeaponManager::WeaponEntry> WeaponManager::EntryNamed(const std::string& name) {
    if (!instance) return std::nullopt;
    for (const WeaponEntry& e : instance->weapons)
        if (e.name == name) return e;
    return std::nullopt;
}

void WeaponManager::ShowAllWeapons() {
    for (WeaponEntry& e : weapons) e.hidden = false;
}
