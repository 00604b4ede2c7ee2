#pragma once
// A place in a vehicle a soldier can occupy, on a child object of the vehicle.
// It holds at most one Actor, may carry a mounted weapon and an overlay for
// the player, and tells its vehicle when its occupant changes. The body's side
// of seating (attaching, weapons, hit-collider layers) is Actor's
// (ActorSeat.cpp); Actor.EnterSeat and Actor.LeaveSeat call SetOccupant and
// OccupantLeft, nothing else does.
#include "platform/core/Component.h"
#include "platform/physics/Layers.h"

class Actor;
class MountedWeapon;
class Vehicle;

class Seat : public Component {
    FRONTLINE_COMPONENT(Seat, Component)
public:
    static constexpr int LAYER = Layers::SEAT;  // seat colliders, found by the player's use ray

    // (Seat.Type in the design; Component::Type() already names the class.)
    enum class SeatType { Driver = 0, Pilot = 1, Gunner = 2, Passenger = 3 };
    enum class SitAnimation { Chair = 0, Quad = 1 };

    Ref<Vehicle> vehicle;  // none: the nearest Vehicle above the seat
    SeatType type = SeatType::Passenger;
    int animation = static_cast<int>(SitAnimation::Chair);  // the seated pose ("seated type")
    bool enclosed = false;                                  // occupants refuse non-piercing damage
    Vec3 exitOffset{0, 0, 0};           // m in the seat's frame: where the occupant gets out
    Ref<MountedWeapon> weapon;          // operated from this seat, or none
    Ref<Object> hud;                    // shown while the player sits here, or none
    float maxOccupantBalance = 200.0f;  // the occupant's balance is kept at or below this
    Ref<Actor> occupant;

    Vehicle* GetVehicle() const;
    bool IsOccupied() const;
    bool HasMountedWeapon() const;
    // Passengers keep their hand weapons; drivers, pilots and gunners do not.
    bool CanUseWeapon() const { return type == SeatType::Passenger; }

    // Takes `actor` in: it becomes the mounted weapon's user, the player sees the
    // seat's overlay, the vehicle learns of it.
    void SetOccupant(Actor* actor);
    // The occupant has gone: the weapon stops and loses its user, the overlay
    // hides, the vehicle learns who left.
    void OccupantLeft();

    static void DeclareFields(FieldTable<Seat>& f);

protected:
    void Update() override;  // caps the occupant's balance
};

template <>
struct EnumNames<Seat::SeatType> {
    static constexpr std::array<const char*, 4> names{"Driver", "Pilot", "Gunner", "Passenger"};
};
template <>
struct EnumNames<Seat::SitAnimation> {
    static constexpr std::array<const char*, 2> names{"Chair", "Quad"};
};
