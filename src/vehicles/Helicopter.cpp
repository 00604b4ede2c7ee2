/*
 * Spins a rotor up and down and turns its speed into sound, blade motion, thrust and control.
 * Update moves rotorSpeed once a frame and probes for ground. FixedUpdate reads that speed, sets
 * drag and lift from the present velocity, then combines PilotInput, RotorAxis and
 * ThrustAcceleration into one step's forces. Drag and lift act even with an empty pilot's seat,
 * while thrust and torque need a pilot and a machine that is not settled.
 */
#include "vehicles/Helicopter.h"

#include "actors/Actor.h"
#include "actors/ActorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace {
constexpr float TINY = 0.00001f;
// Gives zero instead of dividing by a vanishing length, so a helicopter at rest gets no counter
// force.
Vec3 NormalizedOrZero(const Vec3& v) {
    const float n = math::Length(v);
    return n > TINY ? v / n : Vec3(0.0f);
}
}  // namespace

void Helicopter::DeclareFields(FieldTable<Helicopter>& f) {
    f.Add("rotor", &Helicopter::rotor)
        .Add("tailRotor", &Helicopter::tailRotor)
        .Add("rotorForce", &Helicopter::rotorForce)
        .Add("manouverability", &Helicopter::manouverability)
        .Add("counterForceMultiplier", &Helicopter::counterForceMultiplier);
}

void Helicopter::Awake() {
    Vehicle::Awake();
    if (Object* r = rotor.Get()) {
        solidRotor = Ref<MeshRenderer>(r->GetComponent<MeshRenderer>());
        if (r->transform().ChildCount() > 0)
            blurredRotor = Ref<MeshRenderer>(r->transform().Child(0).object().GetComponent<MeshRenderer>());
    }
    if (Rigidbody* rb = rigidbody.Get()) rb->maxAngularVelocity = MAX_ANGULAR_VELOCITY;
    // The motor runs from the start; the rotor speed alone makes it heard.
    if (AudioSource* a = audio.Get()) {
        a->volume = 0.0f;
        a->pitch = 0.0f;
        a->loop = true;
        if (!a->IsPlaying()) a->Play();
    }
}

void Helicopter::Update() {
    Vehicle::Update();
    const float dt = Time::deltaTime;
    // 1. The sound follows the rotor speed of the frame before.
    if (AudioSource* a = audio.Get()) {
        a->volume = rotorSpeed * MAX_VOLUME;
        a->pitch = rotorSpeed;
    }
    // 2.
    if (HasDriver()) {
        // Spinning up from rest takes about 3.3 s, and the blurred rotor takes over after about
        // 2.7 s.
        rotorSpeed = std::min(rotorSpeed + ROTOR_SPEED_GAIN * dt, 1.0f);
        if (transform().Up().y < 0.0f) Damage(UPSIDE_DOWN_DAMAGE * dt, "upside down");
    } else {
        rotorSpeed = std::max(rotorSpeed - ROTOR_SPEED_GAIN * dt, 0.0f);
    }
    // 3. - 4.
    const bool blurred = rotorSpeed > BLUR_ABOVE;
    if (MeshRenderer* r = solidRotor.Get()) r->SetEnabled(!blurred);
    if (MeshRenderer* r = blurredRotor.Get()) r->SetEnabled(blurred);
    const float turn = ROTOR_SPEED * rotorSpeed * dt;
    if (Object* r = rotor.Get()) r->transform().Rotate({0, 0, turn});
    if (Object* r = tailRotor.Get()) r->transform().Rotate({turn * 1.7f, 0, 0});
    // 5.
    isAirborne = !GroundWithin(GROUND_PROBE);
}

// Casts straight down in the world, whatever the body's tilt, and walks through the hits because
// the nearest may belong to the helicopter itself.
bool Helicopter::GroundWithin(float distance) const {
    for (const RaycastHit& hit :
         Physics::RaycastAll(transform().Position(), math::DOWN, distance, Layers::MASK_DEFAULT)) {
        // Its own skids reach below the origin.
        if (hit.collider && hit.collider->object().transform().IsChildOf(transform())) continue;
        return true;
    }
    return false;
}

Vec4 Helicopter::PilotInput() const {
    const Actor* pilot = Driver();
    ActorController* c = pilot && !pilot->dead ? pilot->controller.Get() : nullptr;
    return c ? Clamp4(c->HelicopterInput()) : Vec4(0.0f);
}

Vec3 Helicopter::RotorAxis(const Quat& rotation) {
    // A level body gives b about 0.999 up and 0.050 forward; cutting the height to 0.949 makes the
    // lean about 3.0 degrees instead of 2.9.
    const Vec3 b = math::Normalized(rotation * math::UP + ROTOR_AXIS_TILT * (rotation * math::FORWARD));
    return math::Normalized(b - ROTOR_AXIS_TILT * Vec3(0, b.y, 0));
}

float Helicopter::ThrustAcceleration(float throttle, const Vec3& rotorAxis, const Vec3& v) const {
    // 1 when moving straight against the rotor axis, 0 when moving along or across it; direction
    // alone counts, not speed.
    const float against = math::Clamp(-math::Dot(rotorAxis, NormalizedOrZero(v)), 0.0f, 1.0f);
    const float counter = 1.0f + counterForceMultiplier * against;
    // With gravity at -9.81, full rotor speed and the default force, throttle 1 gives 5 + 9.31 =
    // 14.31 m/s². At throttle 0 the 9.31 remains even with a slow rotor, since rotorSpeed scales
    // only the throttle part.
    return throttle * rotorSpeed * rotorForce * counter - Physics::gravity().y - HOVER_SHORTFALL;
}

void Helicopter::FixedUpdate() {
    // 1.
    Vehicle::FixedUpdate();
    Rigidbody* rb = rigidbody.Get();
    if (!rb || dead) return;
    // 2. - 3. Drag by how the air meets the nose.
    const Quat q = transform().Rotation();
    const Vec3 up = q * math::UP, forward = q * math::FORWARD;
    const Vec3 wind = NormalizedOrZero(forward + WIND_AXIS_TILT * up);
    const Vec3 v = rb->velocity();
    const float along = math::Dot(wind, v);
    rb->angularDrag = BASE_ANGULAR_DRAG + ANGULAR_DRAG_ALONG_WIND_GAIN * along;
    // The cross product's length is the speed across the wind axis: sliding sideways at 30 m/s
    // gives 0.05 + 0.3 = 0.35.
    rb->drag = BASE_DRAG + DRAG_BROADSIDE_WIND_GAIN * math::Length(math::Cross(wind, v));
    // 4. Nose-first flight lifts, tail-first pushes down.
    rb->AddForce(up * ALONG_WIND_LIFT * along, ForceMode::Acceleration);
    // 5.
    settled = false;
    if (!HasDriver()) return;
    // 6. - 9.
    const Vec4 input = PilotInput();
    const float yaw = input[0], throttle = input[1], roll = input[2], pitch = input[3];
    // The ray is cast only with the throttle at or below zero and no fire; raising the throttle
    // ends the state in the same step.
    settled = throttle <= 0.0f && !burning && GroundWithin(SETTLE_PROBE);
    if (settled) return;
    const Vec3 axis = RotorAxis(q);
    const float thrust = ThrustAcceleration(throttle, axis, v);
    // 10. - 11.
    const float k = rotorSpeed * manouverability * MANOUVERABILITY_SCALE;
    const Vec3 control(pitch * k, yaw * k, -roll * k);
    if (!burning) {
        rb->AddForce(axis * thrust, ForceMode::Acceleration);
        rb->AddRelativeTorque(control, ForceMode::VelocityChange);
    } else {
        rb->AddForce(axis * thrust * BURNING_THRUST, ForceMode::Acceleration);
        // The tumble is not scaled by rotor speed. Its 0.025 about the up axis outweighs the
        // 0.0035 of yaw a pilot has left at default manouverability.
        rb->AddRelativeTorque(randomBurningTorque + BURNING_CONTROL * control, ForceMode::VelocityChange);
    }
}

bool Helicopter::ShouldBeAvoided() {
    return !isAirborne && Vehicle::ShouldBeAvoided();
}

void Helicopter::StartBurning() {
    Vehicle::StartBurning();
    // Drawn once per ignition, so the tumble keeps its direction in the body's frame instead of
    // jittering from step to step.
    randomBurningTorque = Random::InsideUnitSphere() * BURNING_RANDOM_SPIN + Vec3(0, BURNING_SPIN, 0);
}

void Helicopter::Die() {
    if (dead) return;
    Vehicle::Die();
    if (Object* r = rotor.Get()) r->SetActive(false);
    if (AudioSource* a = audio.Get()) a->Stop();
}
