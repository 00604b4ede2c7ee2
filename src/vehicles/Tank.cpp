/*
 * Drives two rows of wheels against each other and makes the tracks, motor pitch and owner marker
 * follow. FixedUpdate turns the driver's input into one torque per side plus a shared brake and
 * friction stiffness; Update reads the wheels' poses and spin back to place and scroll the tracks.
 * Die takes the torque off the wheels and brakes them, since FixedUpdate stops writing them once
 * dead is set. Explode frees the tower, and BlowOffTower throws hull and tower after a physics
 * step.
 */
#include "vehicles/Tank.h"

#include <cmath>

#include "actors/Actor.h"
#include "environment/UvOffset.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "ui/OwnerIndicator.h"

namespace {
// The hull hops and the tower flies when the tank blows up (m/s, rad/s).
constexpr float HULL_HOP = 3.0f, HULL_SCATTER = 2.0f;
constexpr float TOWER_LIFT = 25.0f, TOWER_SCATTER = 6.0f, TOWER_SPIN = 10.0f;
}  // namespace

void Tank::DeclareFields(FieldTable<Tank>& f) {
    f.Add("wheelCollidersLeft", &Tank::wheelCollidersLeft)
        .Add("wheelCollidersRight", &Tank::wheelCollidersRight)
        .Add("autoDestroyOnKill", &Tank::autoDestroyOnKill)
        .Add("tracksLeft", &Tank::tracksLeft)
        .Add("tracksRight", &Tank::tracksRight)
        .Add("towerJoint", &Tank::towerJoint)
        .Add("maxTorque", &Tank::maxTorque)
        .Add("driveStiffness", &Tank::driveStiffness)
        .Add("extraStability", &Tank::extraStability)
        .Add("trackOffsetLeft", &Tank::trackOffsetLeft)
        .Add("trackOffsetRight", &Tank::trackOffsetRight)
        .Add("trackUvSpeedMultiplier", &Tank::trackUvSpeedMultiplier)
        .Add("towerRigidbody", &Tank::towerRigidbody)
        .Add("ownerIndicator", &Tank::ownerIndicator);
}

void Tank::Awake() {
    Vehicle::Awake();
    if (Rigidbody* rb = rigidbody.Get()) rb->SetCenterOfMass(rb->centerOfMass() - Vec3(0, extraStability, 0));
}

void Tank::FixedUpdate() {
    Vehicle::FixedUpdate();
    // Returning here keeps the wreck brake set by Die; going on would replace it with the idle or
    // parked brake.
    if (dead) return;
    // 1. - 2. Skid steering: the input turns one side against the other.
    float s = 1.0f, b = HasDriver() ? IDLE_BRAKE : PARKED_BRAKE, left = 0.0f, right = 0.0f, pitch = 0.0f;
    if (HasDriver()) {
        // A burning tank ignores its driver's input and gets the idle brake.
        const Vec2 in = burning ? Vec2(0.0f) : DriverInput();
        if (in.x * in.x + in.y * in.y >= 1e-10f) {
            s = driveStiffness;
            b = 0.0f;
            // Input (1, 0) gives right -7000 and left 7000, a turn on the spot. Input (0.5, 1)
            // gives right 3500 and left 10500, cut to 7000; the clamp is needed because the input
            // itself is not limited.
            right = math::Clamp(in.y * maxTorque - in.x * maxTorque, -maxTorque, maxTorque);
            left = math::Clamp(in.y * maxTorque + in.x * maxTorque, -maxTorque, maxTorque);
        }
        // Input adding up to 0.3 already reaches the top pitch of 1. Without a driver the target
        // stays 0, so the motor sound winds down.
        pitch = std::min(std::fabs(in.x) + std::fabs(in.y) + IDLE_PITCH, 1.0f);
    }
    // 3. The motor never stops; only its pitch follows.
    enginePitch = math::MoveTowards(enginePitch, pitch, PITCH_RATE * Time::fixedDeltaTime);
    if (AudioSource* a = audio.Get()) a->pitch = enginePitch;
    // 4. Both sides share the first left wheel's friction curve.
    WheelCollider* first = wheelCollidersLeft.empty() ? nullptr : wheelCollidersLeft.front().Get();
    if (!first) return;
    // A changed copy goes to the wheels of both sides, replacing their whole forward curve and not
    // just its stiffness.
    WheelCollider::FrictionCurve friction = first->forwardFriction;
    friction.stiffness = s;
    for (auto* side : {&wheelCollidersLeft, &wheelCollidersRight})
        for (const Ref<WheelCollider>& ref : *side)
            if (WheelCollider* w = ref.Get()) {
                w->motorTorque = side == &wheelCollidersLeft ? left : right;
                w->brakeTorque = b;
                w->forwardFriction = friction;
            }
    leftTorque = left;
    rightTorque = right;
    brake = b;
    stiffness = s;
}

void Tank::Update() {
    Vehicle::Update();
    // Asleep, the tracks stand still where they are.
    if (Rigidbody* rb = rigidbody.Get(); rb && rb->IsSleeping()) return;
    PlaceTrack(wheelCollidersLeft, tracksLeft.Get(), trackOffsetLeft.Get());
    PlaceTrack(wheelCollidersRight, tracksRight.Get(), trackOffsetRight.Get());
}

void Tank::PlaceTrack(const std::vector<Ref<WheelCollider>>& wheels, Object* track, UvOffset* scroller) {
    if (wheels.size() < 2 || !wheels[0] || !wheels[1]) return;
    WheelCollider& w0 = *wheels[0];
    WheelCollider& w1 = *wheels[1];
    Vec3 p0, p1;
    Quat q;
    w0.GetWorldPose(p0, q);
    w1.GetWorldPose(p1, q);
    // Measured in the tank's own frame, so suspension travel shows and the slope under the tank
    // drops out.
    const float h0 = transform().InverseTransformPoint(p0).y - DEFAULT_WHEEL_HEIGHT;
    const float h1 = transform().InverseTransformPoint(p1).y - DEFAULT_WHEEL_HEIGHT;
    if (track) {
        Transform& t = track->transform();
        Vec3 p = t.LocalPosition();
        t.SetLocalPosition({p.x, (h0 + h1) * 0.5f + DEFAULT_TRACK_HEIGHT, p.z});
        // Level wheels give the track's rest angle of -90 degrees. With wheel 0 up by 0.2 m and
        // wheel 1 at rest, the track rises 0.1 m and turns to about -92.8.
        t.SetLocalEulerAngles({-std::atan2(h0 - h1, WHEEL_DISTANCE) * math::RAD2DEG - 90.0f, 0.0f, 0.0f});
    }
    if (scroller) {
        const float v = (w0.rpm() * w0.radius + w1.rpm() * w1.radius) * 0.5f;
        scroller->IncrementOffset(v * trackUvSpeedMultiplier * Time::deltaTime, 0.0f);
    }
}

void Tank::DriverEntered() {
    Vehicle::DriverEntered();
    if (OwnerIndicator* o = ownerIndicator.Get())
        if (const Actor* d = Driver()) o->SetOwner(d->team);
}

void Tank::DriverExited() {
    // The base version is empty, so nothing is lost by not calling it; -1 matches ownerTeam's
    // value for an empty vehicle.
    if (OwnerIndicator* o = ownerIndicator.Get()) o->SetOwner(-1);
}

void Tank::Die() {
    Vehicle::Die();
    for (const Ref<Object>& o : autoDestroyOnKill)
        if (Object* obj = o.Get()) ::Destroy(*obj);
    for (auto* side : {&wheelCollidersLeft, &wheelCollidersRight})
        for (const Ref<WheelCollider>& ref : *side)
            if (WheelCollider* w = ref.Get()) {
                w->motorTorque = 0.0f;
                w->brakeTorque = DEAD_BRAKE;
            }
}

void Tank::Explode() {
    Vehicle::Explode();
    if (Joint* j = towerJoint.Get()) ::Destroy(*j);
    StartRoutine(BlowOffTower());
}

Routine Tank::BlowOffTower() {
    // Explode destroys the joint first; waiting for a physics step lets the tower fly free instead
    // of dragging the hull along.
    co_await Wait::FixedStep();
    if (Rigidbody* hull = rigidbody.Get())
        hull->AddForce(math::UP * HULL_HOP + Random::InsideUnitSphere() * HULL_SCATTER,
                       ForceMode::VelocityChange);
    if (Rigidbody* tower = towerRigidbody.Get()) {
        tower->WakeUp();
        // The random part is at most 6 m/s long, so the tower gains 19 to 31 m/s upwards, whatever
        // its mass.
        tower->AddForce(math::UP * TOWER_LIFT + Random::InsideUnitSphere() * TOWER_SCATTER,
                        ForceMode::VelocityChange);
        tower->AddTorque(Random::InsideUnitSphere() * TOWER_SPIN, ForceMode::VelocityChange);
    }
}
