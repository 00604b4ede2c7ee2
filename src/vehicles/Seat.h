#pragma once
// A place in a vehicle a soldier can occupy. The body's side of seating
// (attaching, weapons, hit-collider layers) is Actor's; the seat keeps its
// occupant and what the seat allows.
#include "platform/core/Component.h"

class Actor;
class Vehicle;
class Weapon;

class Seat : public Component {
    FRONTLINE_COMPONENT(Seat, Component)
public:
    // (Seat.Type in the design; Component::Type() already names the class.)
    enum class SeatType { Driver = 0, Pilot = 1, Gunner = 2, Passenger = 3 };

    Ref<Vehicle> vehicle;  // none: the nearest Vehicle above the seat
    SeatType type = SeatType::Passenger;
    int animation = 0;         // the seated pose ("seated type")
    bool enclosed = false;     // occupants refuse non-piercing damage
    Vec3 exitOffset{0, 0, 0};  // m in the seat's frame: where the occupant gets out
    Ref<Weapon> weapon;        // a mounted weapon, or none
    Ref<Actor> occupant;

    Vehicle* GetVehicle() const;
    bool IsOccupied() const;
    void SetOccupant(Actor* actor);
    void OccupantLeft() { occupant.Reset(); }
    // Passengers keep their hand weapons; drivers, pilots and gunners do not.
    bool CanUseWeapon() const { return type == SeatType::Passenger; }
    bool HasMountedWeapon() const;

    static void DeclareFields(FieldTable<Seat>& f);
};

template <>
struct EnumNames<Seat::SeatType> {
    static constexpr std::array<const char*, 4> names{"Driver", "Pilot", "Gunner", "Passenger"};
};
