/*
 * Drives a vehicle through its wheel colliders. Entering releases the brakes, Update() turns the
 * driver's input into steering, torque, braking and motor pitch, and LateUpdate() then moves the
 * visible wheels to the collider poses. Steering angle and pitch carry over between frames and
 * approach their targets at a limited rate.
 */
#include "vehicles/Car.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

void Car::WheelConfiguration::DeclareFields(FieldTable<WheelConfiguration>& f) {
    f.Add("collider", &WheelConfiguration::collider)
        .Add("motor", &WheelConfiguration::motor)
        .Add("steer", &WheelConfiguration::steer);
}

void Car::DeclareFields(FieldTable<Car>& f) {
    f.Add("extraStability", &Car::extraStability)
        .Add("maxTorque", &Car::maxTorque)
        .Add("maxSteer", &Car::maxSteer)
        .Add("wheelSteerMultiplier", &Car::wheelSteerMultiplier)
        .Add("turningRadius", &Car::turningRadius)
        .Add("steeringWheel", &Car::steeringWheel)
        .Add("wheels", &Car::wheels);
}

void Car::Awake() {
    Vehicle::Awake();
    // Lowers the centre of mass relative to where it is now, so running this twice would lower it
    // twice.
    if (Rigidbody* rb = rigidbody.Get()) rb->SetCenterOfMass(rb->centerOfMass() - Vec3(0, extraStability, 0));
    for (WheelConfiguration& w : wheels)
        if (WheelCollider* c = w.collider.Get()) {
            c->motorTorque = 0.0f;
            c->brakeTorque = PARKED_BRAKE_TORQUE;
        }
}

void Car::DriverEntered() {
    Vehicle::DriverEntered();
    SetBrakes(0.0f);
    enginePitch = 0.0f;
    if (AudioSource* a = audio.Get()) {
        a->pitch = 0.0f;
        a->Play();
    }
}

void Car::DriverExited() {
    // Drive() does not run without a driver, so the last torque must be cleared here or it would
    // stay set on the wheels.
    for (WheelConfiguration& w : wheels)
        if (WheelCollider* c = w.collider.Get()) c->motorTorque = 0.0f;
    SetBrakes(PARKED_BRAKE_TORQUE);
}

void Car::SetBrakes(float torque) {
    for (WheelConfiguration& w : wheels)
        if (WheelCollider* c = w.collider.Get()) c->brakeTorque = torque;
}

void Car::Update() {
    Vehicle::Update();
    const float dt = Time::deltaTime;
    // 1.
    if (Object* wheel = steeringWheel.Get()) {
        Vec3 e = wheel->transform().LocalEulerAngles();
        // Uses the angle left by the previous Drive(). Full lock of 40 degrees turns the model by
        // 120 at the default multiplier.
        wheel->transform().SetLocalEulerAngles({e.x, e.y, steerAngle * wheelSteerMultiplier});
    }
    // 2. - 3.
    float targetPitch = HasDriver() ? 0.5f : 0.0f;
    // Skipped while burning, which leaves torques, brakes and steering as last set and the pitch
    // target at 0.5.
    if (HasDriver() && !burning) Drive(targetPitch);
    // 4. The motor falls silent once its pitch has run down.
    enginePitch = math::MoveTowards(enginePitch, targetPitch, dt);
    if (AudioSource* a = audio.Get()) {
        a->pitch = enginePitch;
        // The exact comparison relies on MoveTowards() landing on its target and not just nearing
        // it.
        if (a->IsPlaying() && enginePitch == 0.0f) a->Stop();
    }
}

// Each motor wheel overwrites `targetPitch`, so the last one in the list decides; with no motor
// wheel the caller's value stands.
void Car::Drive(float& targetPitch) {
    const Vec2 input = Clamp2(DriverInput());
    const float throttle = input.y;
    // At the defaults this is 40 * 5 = 200 degrees per second: 0.2 s from centre to full lock, 0.4
    // s from lock to lock.
    steerAngle = math::MoveTowards(steerAngle, input.x * maxSteer, maxSteer * STEER_RATE * Time::deltaTime);
    for (WheelConfiguration& w : wheels) {
        WheelCollider* c = w.collider.Get();
        if (!c) continue;
        if (w.motor) {
            c->motorTorque = throttle * maxTorque;
            // Throttle against the way the wheel turns brakes it.
            if ((throttle < 0 && c->rpm() > MIN_BRAKE_RPM) || (throttle > 0 && c->rpm() < -MIN_BRAKE_RPM)) {
                // Full reverse at 50 rpm forward brakes with 300. Once the spin is down to 10 rpm
                // the brake lets go and the motor torque alone turns the wheel backwards.
                c->brakeTorque = BRAKE_TORQUE;
                targetPitch = 0.5f;
            } else {
                c->brakeTorque = 0.0f;
                // Full throttle gives 0.6 + 0.5 = 1.1, full reverse 0.2 + 0.5 = 0.7, and no
                // throttle the idle 0.5.
                targetPitch = std::fabs(throttle) * (throttle > 0 ? 0.6f : 0.2f) + 0.5f;
            }
        }
        if (w.steer) c->steerAngle = steerAngle;
    }
}

void Car::LateUpdate() {
    // Asleep, the wheels stand where they were drawn last.
    if (Rigidbody* rb = rigidbody.Get(); rb && rb->IsSleeping()) return;
    for (WheelConfiguration& w : wheels) {
        WheelCollider* c = w.collider.Get();
        if (!c || c->transform().ChildCount() == 0) continue;
        Vec3 position;
        Quat rotation;
        c->GetWorldPose(position, rotation);
        c->transform().Child(0).SetPositionAndRotation(position, rotation);
    }
}

void Car::Die() {
    Vehicle::Die();
    for (WheelConfiguration& w : wheels)
        if (WheelCollider* c = w.collider.Get()) c->object().SetActive(false);
    if (AudioSource* a = audio.Get()) a->Stop();
}

bool Car::CanTurnTowards(const Vec3& d) const {
    const float r = math::Length(d);
    if (r < ALWAYS_REACHABLE_DISTANCE) return true;
    const Vec3 dir = r > 0.00001f ? d / r : Vec3(0.0f);
    // The length of the cross product is the sine of the angle between the heading and the target.
    // A turning circle tangent to the heading meets that direction at 2 * turningRadius * s, so
    // with radius 5 a point square to the side must be over 11 m away, and one 30 degrees off over
    // 6 m.
    const float s = math::Length(math::Cross(dir, transform().Forward()));
    return r > 2.0f * turningRadius * s + CAN_TURN_TOWARDS_DISTANCE_BIAS;
}
