#include "vehicles/Boat.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/WaterLevel.h"

void Boat::DeclareFields(FieldTable<Boat>& f) {
    f.Add("floatAcceleration", &Boat::floatAcceleration)
        .Add("floatDepth", &Boat::floatDepth)
        .Add("speed", &Boat::speed)
        .Add("turnSpeed", &Boat::turnSpeed)
        .Add("stability", &Boat::stability)
        .Add("floatingSamplers", &Boat::floatingSamplers);
}

void Boat::Awake() {
    Vehicle::Awake();
    if (Rigidbody* rb = rigidbody.Get()) rb->SetCenterOfMass({0, -stability, 0});
}

void Boat::DriverEntered() {
    Vehicle::DriverEntered();
    audioPitch = 0.0f;
    if (AudioSource* a = audio.Get()) {
        a->pitch = 0.0f;
        a->Play();
    }
}

void Boat::FixedUpdate() {
    Vehicle::FixedUpdate();
    const float dt = Time::fixedDeltaTime;
    // A boat at rest with nobody aboard sleeps where she floats (her buoyancy
    // would keep her awake for good) until a driver or a blow wakes her.
    Rigidbody* rb = rigidbody.Get();
    if (rb && !HasDriver() && math::Length(rb->velocity()) < REST_SPEED &&
        math::Length(rb->angularVelocity()) < REST_SPEED) {
        restTime_ += dt;
        if (restTime_ > REST_TIME && !rb->IsSleeping()) rb->Sleep();
    } else {
        restTime_ = 0.0f;
    }
    if (rb && rb->IsSleeping() && HasDriver()) rb->WakeUp();
    // 1. - 2.
    Float(!rb || !rb->IsSleeping());
    if (inWater && HasDriver() && !burning) Propel(dt);
    // 3. The motor falls silent once its pitch has run down.
    audioPitch = math::MoveTowards(audioPitch, HasDriver() ? DRIVEN_PITCH : 0.0f, dt);
    if (AudioSource* a = audio.Get()) {
        a->pitch = audioPitch;
        if (a->IsPlaying() && audioPitch == 0.0f) a->Stop();
    }
}

void Boat::Float(bool push) {
    Rigidbody* rb = push ? rigidbody.Get() : nullptr;
    int wet = 0;
    const float n = static_cast<float>(floatingSamplers.size());
    for (const Ref<Object>& ref : floatingSamplers) {
        Object* sampler = ref.Get();
        if (!sampler) continue;
        const Vec3 p = sampler->transform().Position();
        if (!WaterLevel::InWater(p)) continue;
        ++wet;
        const float share = math::Clamp01(WaterLevel::Depth(p) / floatDepth) / n;
        if (!rb) continue;
        rb->AddForceAtPosition(math::UP * floatAcceleration * share, p + math::UP * SAMPLER_LIFT_HEIGHT,
                               ForceMode::Acceleration);
        // Without it the hull would bob (and roll) for a long time on a buoyancy this soft.
        const float rise = rb->GetPointVelocity(p).y;
        rb->AddForceAtPosition(math::DOWN * rise * WATER_DAMPING * (1.0f / n), p, ForceMode::Acceleration);
    }
    inWater = wet >= MIN_SAMPLERS_AFLOAT;
}

// The water takes the way off across the bow; the motor brings the way along
// it toward throttle × speed, and the rudder turns her in proportion to it.
void Boat::Propel(float dt) {
    Rigidbody* rb = rigidbody.Get();
    if (!rb) return;
    const Vec2 input = Clamp2(DriverInput());
    const Vec3 forward = math::Normalized(Vec3(transform().Forward().x, 0.0f, transform().Forward().z));
    const Vec3 v = rb->velocity();
    const float along = math::Dot(v, forward);
    const float wanted = input.y * speed;
    // The screw also makes up for the hull's drag, so full throttle holds `speed`.
    Vec3 change = forward * ((wanted - along) * math::Clamp01(THRUST_RESPONSE * dt) + along * rb->drag * dt);
    const Vec3 across = v - forward * along - math::UP * v.y;
    change -= across * math::Clamp01(THRUST_RESPONSE * dt);
    rb->AddForce(change, ForceMode::VelocityChange);
    const float way = math::Clamp(along / std::max(speed, 0.1f), -1.0f, 1.0f);
    const float wantedTurn =
        input.x * turnSpeed * math::DEG2RAD * (way >= 0 ? 1.0f : -1.0f) * std::max(std::fabs(way), 0.2f);
    const float turn = rb->angularVelocity().y;
    rb->AddTorque(math::UP * (wantedTurn - turn) * math::Clamp01(TURN_RESPONSE * dt),
                  ForceMode::VelocityChange);
}
