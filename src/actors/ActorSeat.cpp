// Actor: taking, leaving and switching vehicle seats.
#include "actors/Actor.h"
#include "actors/Hitbox.h"
#include "platform/animation/Animator.h"
#include "platform/core/EventLog.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/MountedWeapon.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"
#include "weapons/Weapon.h"

// Moves a soldier between walking on his own and riding in a vehicle seat. EnterSeat parents the
// body to the seat, tells the brain and adjusts animation layers, weapons and hitboxes; LeaveSeat
// undoes this and places the body at the seat's exit. The `seat` reference is the shared state
// that the queries here, the frame step and the weapon code read. SwitchSeat chains a leave and an
// enter, while a delayed routine restores the hitbox layer after an exit.
bool Actor::IsSeated() const {
    return static_cast<bool>(seat);
}

bool Actor::IsDriver() const {
    const Seat* s = seat.Get();
    return s && (s->type == Seat::SeatType::Driver || s->type == Seat::SeatType::Pilot);
}

bool Actor::IsPassenger() const {
    const Seat* s = seat.Get();
    return s && (s->type == Seat::SeatType::Gunner || s->type == Seat::SeatType::Passenger);
}

// Decided by whether the seat denies the soldier's own weapon, not by its type. UpdateFacing drops
// the sideways aim offset while this is true.
bool Actor::ControllingVehicle() const {
    const Seat* s = seat.Get();
    return s && !s->CanUseWeapon();
}

// LeaveSeat starts the cooldown tested here. EnterSeat itself ignores it, which lets SwitchSeat go
// straight from one seat to another.
bool Actor::CanEnterSeat() const {
    return !IsSeated() && cannotEnterVehicleAction.TrueDone();
}

void Actor::SetHitboxLayer(int layer) {
    for (const Ref<Collider>& c : hitboxColliders)
        if (Collider* collider = c.Get()) collider->object().SetLayer(layer);
}

bool Actor::EnterSeat(Seat* target) {
    if (!target || dead) return false;
    if (fallenOver) InstantGetUp();
    Vehicle* vehicle = target->GetVehicle();
    if ((vehicle && vehicle->dead) || target->IsOccupied()) return false;
    if (Animator* a = animator.Get(); a && ids_.seatedType >= 0)
        a->SetInteger(ids_.seatedType, target->animation);
    target->SetOccupant(this);
    RefreshPoseSoon();
    transform().SetParent(&target->transform(), false);
    transform().SetLocalPositionAndRotation(Vec3(0.0f), math::IDENTITY);
    if (ActorController* c = controller.Get()) c->StartSeated(target);
    seat = Ref<Seat>(target);
    SetLayerWeight(CROUCH_ANIMATION_LAYER, 0.0f);
    if (!target->CanUseWeapon()) {
        SetLayerWeight(AIM_ANIMATION_LAYER, 0.0f);
        // Must come before the mounted weapon is drawn below: Unholster replaces `activeWeapon`,
        // so holstering afterwards would put away the mounted weapon instead.
        HolsterActiveWeapon();
        if (ActorIk* k = ik.Get()) k->turnBody = false;
    }
    if (Weapon* mounted = target->weapon.Get()) Unholster(mounted);
    SetHitboxLayer(Hitbox::SEATED_LAYER);
    if (vehicle) LogSeat("enter", *vehicle, *target);
    return true;
}

void Actor::LogSeat(const char* kind, const Vehicle& vehicle, const Seat& s) const {
    EventLog::Write(kind, {{"actor", id}, {"vehicle", vehicle.id}, {"seat", vehicle.SeatIndex(&s)}});
}

void Actor::LeaveSeat() {
    Seat* s = seat.Get();
    if (!s) return;
    Transform& st = s->transform();
    // The exit offset is in the seat's own frame: with scale 1.5, an offset of (2, 0, 0) lands 3
    // units along the seat's x axis.
    const Vec3 exit = st.Position() + st.Rotation() * (s->exitOffset * st.LossyScale());
    const Vec3 forward = st.Forward();
    Vehicle* vehicle = s->GetVehicle();
    if (Weapon* mounted = s->weapon.Get(); mounted && mounted == activeWeapon.Get()) HolsterActiveWeapon();
    if (vehicle) LogSeat("exit", *vehicle, *s);
    s->OccupantLeft();
    seat.Reset();
    const Vec3 flat = forward * removeY;
    // A seat pointing straight up or down leaves no horizontal direction to look along, so the
    // facing falls back to identity.
    const Quat flatFacing =
        math::SqrLength(flat) > 1e-8f ? math::LookRotation(flat, math::UP) : math::IDENTITY;
    if (ActorController* c = controller.Get()) c->EndSeated(exit, flatFacing);
    Object* parent = originalParent.Get();
    transform().SetParent(parent ? &parent->transform() : nullptr, true);
    if (parent) transform().SetLocalRotation(math::IDENTITY);
    if (Rigidbody* rb = rigidbody.Get()) {
        rb->SetPosition(exit);
        rb->SetRotation(flatFacing);
    } else {
        transform().SetPositionAndRotation(exit, flatFacing);
    }
    SetLayerWeight(AIM_ANIMATION_LAYER, 1.0f);
    if (ActorIk* k = ik.Get()) k->turnBody = true;
    RefreshPoseSoon();
    // Empty when the mounted weapon was just holstered or the seat had denied his own; a passenger
    // who kept his weapon out goes on holding it.
    if (!activeWeapon) SwitchToFirstAvailableWeapon();
    cannotEnterVehicleAction.Start();
    StartRoutine(ReactivateCollisionsWith(vehicle ? Ref<Object>(&vehicle->object()) : Ref<Object>()));
}

Routine Actor::ReactivateCollisionsWith(Ref<Object> vehicle) {
    co_await Wait::Seconds(0.5f);
    Object* v = vehicle.Get();
    Seat* s = seat.Get();
    Vehicle* now = s ? s->GetVehicle() : nullptr;
    if (s && v && now && &now->object() == v) co_return;  // back in that same vehicle
    // Also when the vehicle is gone: nothing is left to strike him, and a body
    // kept on the seated layer would stay out of ramming and sight tests for good.
    SetHitboxLayer(Hitbox::LAYER);
}

void Actor::SwitchSeat(int targetSeat) {
    Seat* s = seat.Get();
    if (!s || targetSeat < 0) return;
    Vehicle* vehicle = s->GetVehicle();
    if (!vehicle) return;
    if (targetSeat >= static_cast<int>(vehicle->seats.size())) return;
    Seat* target = vehicle->seats[static_cast<size_t>(targetSeat)].Get();
    if (!target || target->IsOccupied()) return;
    // Range and occupancy are tested before leaving, so a missing or taken seat keeps the soldier
    // where he is.
    LeaveSeat();
    EnterSeat(target);
}
