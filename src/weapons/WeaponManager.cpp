/*
 * Keeps the weapon catalogue and answers lookups by slot or name through the shared instance that
 * Awake sets. Start has the missing icons drawn. Outside a match, Update follows a key sequence,
 * one step per correct key, and reveals the hidden weapons when it is complete.
 */
#include "weapons/WeaponManager.h"

#include "match/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "weapons/WeaponIcons.h"

void WeaponEntry::DeclareFields(FieldTable<WeaponEntry>& f) {
    f.Add("name", &WeaponEntry::name)
        .Add("image", &WeaponEntry::image)
        .Add("template", &WeaponEntry::weaponTemplate)
        .Add("slot", &WeaponEntry::slot)
        .Add("hidden", &WeaponEntry::hidden);
}

void WeaponManager::DeclareFields(FieldTable<WeaponManager>& f) {
    f.Add("weapons", &WeaponManager::weapons)
        .Add("keyTableA", &WeaponManager::keyTableA)
        .Add("keyTableB", &WeaponManager::keyTableB);
}

void WeaponManager::Start() {
    if (Scene* scene = GetScene()) WeaponIcons::RenderMissing(*scene, weapons);
}

void WeaponManager::Awake() {
    instance = this;
    // Both tables are replaced together, since a key can only be recovered from a matching pair.
    if (keyTableA.size() < 22 || keyTableB.empty()) {
        // The default sequence spells nothing obvious on purpose.
        keyTableA = {17, 4, 40, 22, 9, 31, 2, 45, 13, 28, 6, 37, 19, 11, 25, 8, 33, 15, 42, 3, 27, 20};
        const Key sequence[8] = {Key::F, Key::R, Key::O, Key::N, Key::T, Key::L, Key::I, Key::N};
        keyTableB.clear();
        // ExpectedKey reverses this sum. For key code k and anchor value a, step 0 stores k - 17 +
        // a, and 17 + (k - 17 + a) - a gives k again.
        for (int i = 0; i < 8; ++i)
            keyTableB.push_back(static_cast<int>(sequence[i]) - keyTableA[static_cast<size_t>(i)] +
                                keyTableA[KEY_ANCHOR]);
    }
}

// Configured tables may differ in length or yield codes outside the key range; either case gives
// Key::None instead of a bad index or cast.
Key WeaponManager::ExpectedKey(int step) const {
    if (step < 0 || static_cast<size_t>(step) >= keyTableB.size() ||
        static_cast<size_t>(step) >= keyTableA.size())
        return Key::None;
    int code =
        keyTableA[static_cast<size_t>(step)] + keyTableB[static_cast<size_t>(step)] - keyTableA[KEY_ANCHOR];
    return code > 0 && code < static_cast<int>(Key::Count) ? static_cast<Key>(code) : Key::None;
}

void WeaponManager::Update() {
    // Keys pressed during a match neither advance nor reset the sequence.
    if (GameManager::instance && GameManager::instance->ingame) return;
    if (Input::GetKeyDown(ExpectedKey(sequenceIndex))) {
        if (sequenceIndex < static_cast<int>(keyTableB.size()) - 1) {
            ++sequenceIndex;
        } else {
            sequenceIndex = 0;
            ShowAllWeapons();
            if (AudioSource* a = GetComponent<AudioSource>()) a->Play();
        }
    } else if (Input::AnyKeyDown()) {
        // A wrong key starts the sequence over and does not itself count as its first step.
        sequenceIndex = 0;
    }
}

const std::optional<WeaponEntry>& LoadoutSet::Slot(int i) const {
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
            // Any index other than 0 to 3, negative ones included, ends up here.
            return gear3;
    }
}

// Returns copies in catalogue order, hidden entries included, so callers must test the flag
// themselves. The list is empty until Awake has run.
std::vector<WeaponManager::WeaponEntry> WeaponManager::GetWeaponEntriesOfSlot(WeaponSlot slot) {
    std::vector<WeaponEntry> out;
    if (!instance) return out;
    for (const WeaponEntry& e : instance->weapons)
        if (e.slot == slot) out.push_back(e);
    return out;
}

std::optional<WeaponManager::WeaponEntry> WeaponManager::EntryNamed(const std::string& name) {
    if (!instance) return std::nullopt;
    // The first match wins if a name occurs twice.
    for (const WeaponEntry& e : instance->weapons)
        if (e.name == name) return e;
    return std::nullopt;
}

void WeaponManager::ShowAllWeapons() {
    // Copies of entries handed out earlier keep their old flag.
    for (WeaponEntry& e : weapons) e.hidden = false;
}
