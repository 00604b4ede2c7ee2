#include "vehicles/Seat.h"

#include "actors/Actor.h"
#include "vehicles/Vehicle.h"
#include "weapons/Weapon.h"

void Seat::DeclareFields(FieldTable<Seat>& f) {
    f.Add("vehicle", &Seat::vehicle)
        .Add("type", &Seat::type)
        .Add("animation", &Seat::animation)
        .Add("enclosed", &Seat::enclosed)
        .Add("exitOffset", &Seat::exitOffset)
        .Add("weapon", &Seat::weapon);
}

Vehicle* Seat::GetVehicle() const {
    if (Vehicle* v = vehicle.Get()) return v;
    return GetComponentInParent<Vehicle>();
}

bool Seat::IsOccupied() const {
    return static_cast<bool>(occupant);
}

void Seat::SetOccupant(Actor* actor) {
    occupant = Ref<Actor>(actor);
}

bool Seat::HasMountedWeapon() const {
    return static_cast<bool>(weapon);
}
