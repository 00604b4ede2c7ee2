/*
 * Fills the loadout for the next spawn from stored catalogue indices and records requests for the
 * screen. The static calls go through `instance`; without one they do nothing or answer false. The
 * catalogue comes from WeaponManager, so its instance must exist before Start() runs, or every
 * slot ends up empty.
 */
#include "ui/LoadoutUi.h"

#include "platform/settings/SettingsStore.h"
#include "player/FpsActorController.h"
#include "weapons/WeaponManager.h"

void LoadoutUi::Start() {
    LoadDefaultLoadout();
    hasBeenOpen = false;
}

void LoadoutUi::Show() {
    if (!instance) return;
    instance->hasBeenOpen = true;
    ++instance->timesShown;
    // Nothing to pick from yet: the screen deploys as soon as it opens.
    instance->open_ = false;
}

void LoadoutUi::Hide() {
    if (instance) instance->open_ = false;
}

bool LoadoutUi::IsOpen() {
    return instance && instance->open_;
}

bool LoadoutUi::HasBeenOpen() {
    return instance && instance->hasBeenOpen;
}

void LoadoutUi::OnDeployClick() {
    if (FpsActorController* player = FpsActorController::instance) player->CloseLoadout();
}

void LoadoutUi::LoadDefaultLoadout() {
    const SettingsStore& store = SettingsStore::Current();
    const std::vector<WeaponEntry>* catalogue =
        WeaponManager::instance ? &WeaponManager::instance->weapons : nullptr;
    auto entry = [catalogue](int index) -> std::optional<WeaponEntry> {
        if (!catalogue || index < 0 || index >= static_cast<int>(catalogue->size())) return std::nullopt;
        return (*catalogue)[static_cast<size_t>(index)];
    };
    // Same order as SLOT_KEYS, because the loop pairs key and slot by position.
    std::optional<WeaponEntry>* slots[5] = {&loadout.primary, &loadout.secondary, &loadout.gear1,
                                            &loadout.gear2, &loadout.gear3};
    for (int i = 0; i < 5; ++i) {
        // A stored -1 empties even the primary slot; only an absent key falls back to entry 0.
        const std::string key = SLOT_KEYS[i];
        *slots[i] = store.HasKey(key) ? entry(store.GetInt(key, -1)) : (i == 0 ? entry(0) : std::nullopt);
    }
}
