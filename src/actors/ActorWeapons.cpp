// Actor: weapons and ammunition.
#include "actors/Actor.h"
#include "platform/core/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/services/PublisherServices.h"
#include "ui/IngameUi.h"
#include "vehicles/Seat.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponManager.h"

// Gives a soldier his weapons and runs them: spawning the loadout, drawing and holstering, spare
// ammunition, and the per-frame trigger, aim and reload. Each slot index pairs an entry in
// `weapons` with its count in `spareAmmo`, while `activeWeapon` is what he holds and may be a
// vehicle's mounted weapon outside those slots. Changes of weapon go through HolsterActiveWeapon
// and Unholster, which keep `activeWeapon` current and inform the brain. UpdateWeapon then turns
// the brain's wishes into calls on that weapon.
void Actor::SpawnLoadoutWeapons() {
    hasAmmoBox = hasMedipack = false;
    WeaponManager::LoadoutSet loadout = controller ? controller->GetLoadout() : WeaponManager::LoadoutSet{};
    for (int i = 0; i < WEAPON_SLOTS; ++i) SpawnWeapon(loadout.Slot(i), i);
    SwitchToFirstAvailableWeapon();
}

void Actor::SpawnWeapon(const std::optional<WeaponManager::WeaponEntry>& entry, int slotNumber) {
    const size_t s = static_cast<size_t>(slotNumber);
    if (!entry || !entry->weaponTemplate.IsSet()) {
        weapons[s].Reset();  // spareAmmo[slot] is left as it was
        return;
    }
    Object* o = Instantiate(entry->weaponTemplate);
    if (!o) {
        weapons[s].Reset();
        return;
    }
    o->name = entry->name;
    Weapon* w = o->GetComponent<Weapon>();
    if (!w) {
        // An instance without a Weapon component is destroyed at once, or it would stay in the
        // scene with no slot referring to it.
        Destroy(*o);
        weapons[s].Reset();
        return;
    }
    if (aiControlled) {
        if (Object* model = w->thirdPersonTransform.Get()) {
            model->transform().SetLocalEulerAngles({0, 0, -90});
            model->transform().SetLocalPosition(w->thirdPersonOffset);
            model->transform().SetLocalScale(Vec3(w->thirdPersonScale));
        }
        w->CullFpsObjects();
    } else {
        w->AssignFpAudioMix();
    }
    w->FindRenderers(aiControlled);
    w->Equip(this);
    Transform* parent = controller ? controller->WeaponParent() : &transform();
    o->transform().SetParent(parent, false);
    o->transform().SetLocalPositionAndRotation(Vec3(0.0f), math::IDENTITY);
    w->slot = slotNumber;
    w->ammo = w->configuration.ammo;
    weapons[s] = Ref<Weapon>(w);
    spareAmmo[s] = w->configuration.spareAmmo;
    // Toggleable weapons stop here: they are not deactivated and never set the ammo box or
    // medipack flags below.
    if (w->IsToggleable()) return;
    // Weapons wait inactive in their slots until Unholster activates the chosen one.
    o->SetActive(false);
    if (entry->name == WeaponEntry::AMMO_BAG_NAME) {
        hasAmmoBox = true;
        ammoBoxSlot = slotNumber;
    } else if (entry->name == WeaponEntry::MEDIPACK_NAME) {
        hasMedipack = true;
        medipackSlot = slotNumber;
    }
}

// Takes the lowest filled slot without holstering anything first. With all slots empty,
// `activeWeapon` and the slot index stay as they were.
void Actor::SwitchToFirstAvailableWeapon() {
    for (int i = 0; i < WEAPON_SLOTS; ++i)
        if (Weapon* w = weapons[static_cast<size_t>(i)].Get()) {
            activeWeaponSlot = i;
            Unholster(w);
            return;
        }
}

bool Actor::CanSwitchWeapons() const {
    if (dead || fallenOver) return false;
    if (Seat* s = seat.Get(); s && !s->CanUseWeapon()) return false;
    return true;
}

void Actor::SwitchWeapon(int slot) {
    if (!CanSwitchWeapons() || slot < 0 || slot >= WEAPON_SLOTS) return;
    Weapon* w = weapons[static_cast<size_t>(slot)].Get();
    if (!w) return;
    if (w->IsToggleable()) {
        // A toggleable weapon switches its own state and leaves the weapon in hand and
        // `activeWeaponSlot` alone.
        w->Toggle();
        return;
    }
    if (w == activeWeapon.Get()) return;
    HolsterActiveWeapon();
    activeWeaponSlot = slot;
    Unholster(w);
}

void Actor::NextWeapon() {
    if (!CanSwitchWeapons()) return;
    for (int step = 1; step <= 3; ++step) {
        // The remainder wraps past the last slot: with five slots, one step on from slot 4 gives
        // 0.
        int i = (activeWeaponSlot + step) % WEAPON_SLOTS;
        if (Weapon* w = weapons[static_cast<size_t>(i)].Get(); w && !w->IsToggleable()) {
            SwitchWeapon(i);
            return;
        }
    }
}

void Actor::PreviousWeapon() {
    if (!CanSwitchWeapons()) return;
    for (int step = 1; step <= 3; ++step) {
        // C++ remainders keep the sign of the dividend, so the slot count is added before a second
        // remainder. With five slots, one step back from 0 gives -1, then 4.
        int i = ((activeWeaponSlot - step) % WEAPON_SLOTS + WEAPON_SLOTS) % WEAPON_SLOTS;
        if (weapons[static_cast<size_t>(i)]) {
            SwitchWeapon(i);
            return;
        }
    }
}

// Needs a non-null weapon and does not holster the previous one; callers that replace a held
// weapon do that first.
void Actor::Unholster(Weapon* weapon) {
    weapon->object().SetActive(true);
    activeWeapon = Ref<Weapon>(weapon);
    weapon->Unholster();
    if (controller) controller->SwitchedToWeapon(weapon);
    // Update hides or shows the weapon only when `lqUpdate` changes, so one drawn while the body
    // is already in low quality has to be hidden here.
    if (lqUpdate) weapon->Hide();
    if (IsPlayer() && IngameUi::instance) UpdateAmmoUi();
}

void Actor::HolsterActiveWeapon() {
    if (Weapon* w = activeWeapon.Get()) {
        w->Holster();
        activeWeapon.Reset();
    }
}

void Actor::DropWeapon(Weapon* weapon) {
    weapon->transform().SetParent(nullptr, true);
    weapon->Drop();
    if (activeWeapon == weapon) activeWeapon.Reset();
}

bool Actor::HasWeaponInSlot(int i) const {
    return i >= 0 && i < WEAPON_SLOTS && static_cast<bool>(weapons[static_cast<size_t>(i)]);
}

bool Actor::HasUnholsteredWeapon() const {
    return static_cast<bool>(activeWeapon);
}

// Without a weapon in hand the body's centre stands in for the muzzle.
Vec3 Actor::WeaponMuzzlePosition() {
    return activeWeapon ? activeWeapon->MuzzlePosition() : CenterPosition();
}

// ---- ammunition ------------------------------------------------------------

int Actor::RemainingSpareAmmoFor(const Weapon* weapon) const {
    for (int i = 0; i < WEAPON_SLOTS; ++i)
        if (weapons[static_cast<size_t>(i)] == weapon) return spareAmmo[static_cast<size_t>(i)];
    return 0;
}

// Returns what was really taken, which may be less than asked: 30 wanted from 12 spare returns 12
// and leaves 0. An invalid slot gives 0.
int Actor::RemoveSpareAmmo(int howmuch, int slot) {
    if (slot < 0 || slot >= WEAPON_SLOTS) return 0;
    int& spare = spareAmmo[static_cast<size_t>(slot)];
    int before = spare;
    spare = std::max(spare - howmuch, 0);
    if (IsPlayer()) UpdateAmmoUi();
    return before - spare;
}

void Actor::AmmoChanged() {
    // Raises the flag at half the spare capacity or below, rounded down: a capacity of 90 triggers
    // at 45, one of 5 at 2. It is never lowered here; Resupply does that.
    if (Weapon* w = activeWeapon.Get();
        w && w->AllowsResupply() && w->configuration.spareAmmo / 2 >= w->GetSpareAmmo())
        needsResupply = true;
    if (IsPlayer()) UpdateAmmoUi();
}

int Actor::Resupply(int multiplier) {
    needsResupply = false;
    bool changed = false;
    int rounds = 0;
    for (int i = 0; i < WEAPON_SLOTS; ++i) {
        Weapon* w = weapons[static_cast<size_t>(i)].Get();
        if (!w || !w->AllowsResupply()) continue;
        int& spare = spareAmmo[static_cast<size_t>(i)];
        // Capped at the weapon's spare capacity: with 100 spare, a capacity of 120 and a resupply
        // number of 30, it ends at 120 and counts 20 rounds, not 30.
        int fresh =
            std::min(w->configuration.spareAmmo, spare + multiplier * w->configuration.resupplyNumber);
        changed |= fresh != spare;
        rounds += fresh - spare;
        spare = fresh;
        // The flag cleared at the top comes back if even one weapon is still at half or less, so
        // the soldier can keep asking for more.
        if (w->configuration.spareAmmo / 2 >= fresh) needsResupply = true;
    }
    if (changed) {
        AmmoChanged();
        if (IsPlayer() && IngameUi::instance) IngameUi::instance->Resupply();
    }
    return rounds;
}

void Actor::ResupplyAmmo(int giver) {
    // Logged only when rounds were really added; a giver standing by a fully stocked soldier
    // writes no event.
    if (int rounds = Resupply(1); rounds > 0)
        EventLog::Write("resupply", {{"giver", giver}, {"receiver", id}, {"amount", rounds}});
}
void Actor::ResupplyAmmo_Reward() {
    // Worth twelve ordinary resupplies in one go, still capped per weapon, and not written to the
    // event log.
    Resupply(12);
}
void Actor::Reweard_AddAmmo() {
    PublisherServices::ShowRewardedVideo(key_Reward);
}

void Actor::UpdateAmmoUi() {
    if (IngameUi* hud = IngameUi::instance; hud && activeWeapon)
        hud->SetAmmoText(activeWeapon->ammo, activeWeapon->GetSpareAmmo());
}

// ---- every frame -----------------------------------------------------------

void Actor::UpdateWeapon() {
    Weapon* w = activeWeapon.Get();
    if (!w || !controller) return;
    Seat* s = seat.Get();
    // A seat that denies his own weapon blocks firing only if it has no mounted weapon either.
    bool seatBlocks = s && !s->CanUseWeapon() && !s->HasMountedWeapon();
    if (fallenOver || !controller->Fire() || seatBlocks) {
        // `wasFiring` makes StopFire run once, on the frame the trigger is released or firing
        // becomes blocked, whereas Fire is called every frame it is held.
        if (wasFiring) w->StopFire();
        wasFiring = false;
    } else {
        w->Fire(controller->FacingDirection(), controller->UseMuzzleDirection());
        wasFiring = true;
    }
    // Once raised, the aim is held until `aimingAction` runs out even if the brain lets go sooner.
    // Falling over or a weapon that cannot be aimed ends it at once.
    bool want = w->CanBeAimed() && !fallenOver && (controller->Aiming() || !aimingAction.TrueDone());
    aiming = want;
    if (w->aiming && !want) {
        w->SetAiming(false);
    } else if (!w->aiming && want) {
        w->SetAiming(true);
        aimingAction.Start();
    }
    // The brain may ask for a reload on many frames in a row; a full weapon or one without spare
    // ammunition ignores it.
    if (controller->Reload() && !w->AmmoFull() && w->HasSpareAmmo()) w->Reload(false);
}
