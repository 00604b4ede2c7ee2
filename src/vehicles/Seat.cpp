/*
 * Links one occupant to the seat's weapon, overlay and vehicle. Both changes of occupant update
 * the seat's own state first and tell the vehicle last, because the vehicle reads that state in
 * its handlers.
 */
#include "vehicles/Seat.h"

#include <algorithm>

#include "actors/Actor.h"
#include "vehicles/MountedWeapon.h"
#include "vehicles/Vehicle.h"

void Seat::DeclareFields(FieldTable<Seat>& f) {
    f.Add("vehicle", &Seat::vehicle)
        .Add("seatType", &Seat::type)  // "type" names the component in content files
        .Add("animation", &Seat::animation)
        .Add("enclosed", &Seat::enclosed)
        .Add("exitOffset", &Seat::exitOffset)
        .Add("weapon", &Seat::weapon)
        .Add("hud", &Seat::hud)
        .Add("maxOccupantBalance", &Seat::maxOccupantBalance);
}

Vehicle* Seat::GetVehicle() const {
    // An assigned vehicle wins over the one found by searching upwards.
    if (Vehicle* v = vehicle.Get()) return v;
    return GetComponentInParent<Vehicle>();
}

bool Seat::IsOccupied() const {
    return static_cast<bool>(occupant);
}

bool Seat::HasMountedWeapon() const {
    return static_cast<bool>(weapon);
}

void Seat::SetOccupant(Actor* actor) {
    // Set before the vehicle is told, since Vehicle::OccupantEntered reads the occupant from the
    // seat.
    occupant = Ref<Actor>(actor);
    if (MountedWeapon* w = weapon.Get()) w->Equip(actor);
    if (Object* h = hud.Get(); h && actor && !actor->aiControlled) h->SetActive(true);
    if (Vehicle* v = GetVehicle()) v->OccupantEntered(this);
}

void Seat::OccupantLeft() {
    // Kept aside because the reference is cleared before the vehicle hears of it; Vehicle::IsEmpty
    // must already see this seat as free.
    Actor* leaver = occupant.Get();
    occupant.Reset();
    if (MountedWeapon* w = weapon.Get()) {
        // Firing ends while the weapon still has its user.
        w->StopFire();
        w->Equip(nullptr);
    }
    if (Object* h = hud.Get()) h->SetActive(false);
    if (Vehicle* v = GetVehicle()) v->OccupantLeft(this, leaver);
}

void Seat::Update() {
    // An upper limit only: with the default of 200, a balance of 150 stays and 500 drops to 200.
    if (Actor* a = occupant.Get()) a->balance = std::min(a->balance, maxOccupantBalance);
}
