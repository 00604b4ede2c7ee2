// PhysicsWorld: wheels. Each physics step, before Bullet's, every wheel casts for
// the ground, pushes its body up with its suspension, and its tyre grips the
// ground with friction impulses solved over all wheels together.
#include <algorithm>
#include <cmath>

#include "platform/physics/LayerMatrix.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

using namespace physics_detail;

namespace {

constexpr int WHEEL_IGNORED_LAYERS =
    Layers::Mask(Layers::HITBOX) | Layers::Mask(Layers::RAGDOLL) | Layers::Mask(Layers::SEATED_HITBOX);
constexpr int FRICTION_SWEEPS = 4;  // passes of the tyre friction solver per step
constexpr float HOLD_SPEED = 0.5f;  // m/s: slower, braked wheels hold the body like a parking brake
// A brake holding a wheel at rest grips harder than one slowing it (static
// against sliding friction): a parked jeep's 120 N·m a wheel would hold
// 1.4 t on no more than a 5° slope, 240 on 11°.
constexpr float STATIC_BRAKE_FACTOR = 2.0f;

// WheelCollider keeps its spin in rpm; the tyre works in rad/s.
float RpmToRadPerSec(float rpm) {
    return rpm * (2.0f * math::PI / 60.0f);
}
float RadPerSecToRpm(float omega) {
    return omega * (60.0f / (2.0f * math::PI));
}

// The wheel's spin (rad/s) after the motor and spin damping act for `dt`.
float MotorSpin(const WheelCollider& w, float omega, float inertia, float dt) {
    return omega + (w.motorTorque - w.wheelDampingRate * omega) / inertia * dt;
}

// The same spin slowed by the brakes, which never reverse it (a wheel off the
// ground; a grounded one brakes inside the tyre solve).
float BrakedSpin(const WheelCollider& w, float omega, float inertia, float dt) {
    float brake = std::max(w.brakeTorque, 0.0f) / inertia * dt;
    return std::fabs(omega) <= brake ? 0.0f : omega - math::Sign(omega) * brake;
}

// Velocity of `body` at `point` relative to the ground the wheel stands on.
Vec3 GroundVelocity(const btRigidBody& body, const Vec3& point, const RaycastHit& ground) {
    Vec3 v = ToVec(body.getVelocityInLocalPoint(ToBt(point) - body.getCenterOfMassPosition()));
    if (ground.rigidbody) v -= ground.rigidbody->GetPointVelocity(ground.point);
    return v;
}

}  // namespace

struct PhysicsWorld::WheelContact {
    WheelCollider* wheel;
    BodyRecord* body;
    RaycastHit hit;
    Vec3 top, up;
    float travel;
    bool grounded;
    Vec3 predicted{0, 0, 0};  // velocity this step's gravity adds
    float push = 0;           // N·s the suspension gives the body this step, along `up` at `top`
};

// A grounded wheel that pushes its body: its tyre's frame and grip for this step.
struct PhysicsWorld::Tyre {
    WheelContact* c;
    Vec3 point, forward, side;
    float loadImpulse, omega, inertia, radius;
    float brakeImpulse;                     // N·m·s the brakes may take off the spin this step
    float jLong = 0, jLat = 0, jBrake = 0;  // accumulated this step
};

void PhysicsWorld::AddWheel(WheelCollider& w) {
    if (w.handle_.record) return;
    auto rec = std::make_unique<WheelRecord>();
    rec->wheel = &w;
    rec->slot = wheels_.size();
    w.handle_.record = rec.get();
    wheels_.push_back(std::move(rec));
}

void PhysicsWorld::RemoveWheel(WheelCollider& w) {
    auto* r = static_cast<WheelRecord*>(w.handle_.record);
    if (!r) return;
    w.handle_.record = nullptr;
    SwapRemove(wheels_, *r);
}

void PhysicsWorld::StepWheels(float dt) {
    if (wheels_.empty()) return;
    // 1. Where each wheel touches the ground. A body asleep on its wheels stays
    // so (no cast, no push) until its motor turns or something wakes it.
    std::vector<WheelContact> contacts;
    contacts.reserve(wheels_.size());  // tyres point into it
    for (auto& wr : wheels_) {
        WheelCollider& w = *wr->wheel;
        if (WheelAtRest(w)) {
            w.rpm_ = 0;
            continue;
        }
        contacts.push_back(CastWheel(w));
    }
    // 2. Spin and suspension forces; the tyres that push their body.
    std::vector<Tyre> tyres;
    for (WheelContact& c : contacts) Suspend(c, dt, tyres);
    // The suspensions push before the tyres grip: friction then holds what the
    // push adds along the ground (a body resting a little tilted stays put).
    for (WheelContact& c : contacts)
        if (c.push > 0) {
            btRigidBody& body = *c.body->body;
            body.applyImpulse(ToBt(c.up * c.push), ToBt(c.top) - body.getCenterOfMassPosition());
        }
    // 3. Tyre friction, then what each wheel reports.
    SolveTyreFriction(tyres);
    for (const Tyre& t : tyres) ReportTyre(t);
    for (WheelContact& c : contacts) {
        WheelCollider& w = *c.wheel;
        w.spinAngle_ = std::fmod(w.spinAngle_ + RpmToRadPerSec(w.rpm_) * dt * math::RAD2DEG, 360.0f);
    }
}

// A wheel of a sleeping dynamic body that no motor turns.
bool PhysicsWorld::WheelAtRest(const WheelCollider& w) {
    if (w.motorTorque != 0.0f) return false;
    Rigidbody* rb = w.AttachedRigidbody();
    BodyRecord* b = rb ? Body(*rb) : nullptr;
    return b && !b->kinematic && !b->body->isActive();
}

// Casts the wheel down its suspension (a ray, or a sphere of its radius) against
// what its layer collides with, leaving out its own body and soldiers' hit boxes.
PhysicsWorld::WheelContact PhysicsWorld::CastWheel(WheelCollider& w) {
    WheelContact c{&w, nullptr, {}, {}, {}, 0, false, {}};
    Rigidbody* rb = w.AttachedRigidbody();
    c.body = rb ? Body(*rb) : nullptr;
    Transform& t = w.transform();
    c.up = t.Rotation() * math::UP;
    c.top = t.TransformPoint(w.center);
    float susp = std::max(w.suspensionDistance, 0.0f), r = std::max(w.radius, 0.01f);
    QueryFilter f;
    f.mask = LayerMatrix::Mask(w.object().Layer()) & ~WHEEL_IGNORED_LAYERS;
    f.ignoreBody = c.body;
    f.ignoreRoot = c.body ? nullptr : &t;
    btVector3 from = ToBt(c.top);
    if (w.sphereCast) {
        btSphereShape sphere(r);
        btTransform a(btQuaternion::getIdentity(), from),
            b(btQuaternion::getIdentity(), ToBt(c.top - c.up * susp));
        c.grounded = SweepClosest(sphere, a, b, f, c.hit, false);
        c.travel = c.grounded ? math::Clamp(c.hit.distance, 0.0f, susp) : susp;
    } else {
        c.grounded = RayClosest(from, ToBt(c.top - c.up * (susp + r)), f, c.hit);
        c.travel = c.grounded ? math::Clamp(c.hit.distance - r, 0.0f, susp) : susp;
    }
    return c;
}

// The wheel's spin and suspension for this step. A grounded wheel on a dynamic
// body pushes it up and becomes a tyre for the friction solver; one on a
// kinematic body (or none) just rolls along with the ground.
void PhysicsWorld::Suspend(WheelContact& c, float dt, std::vector<Tyre>& tyres) {
    WheelCollider& w = *c.wheel;
    float susp = std::max(w.suspensionDistance, 0.0f), r = std::max(w.radius, 0.01f);
    float inertia = std::max(0.5f * w.mass * r * r, 0.01f);
    float omega = MotorSpin(w, RpmToRadPerSec(w.rpm_), inertia, dt);
    float compression = susp - c.travel;
    w.grounded_ = c.grounded;
    w.compression_ = c.grounded ? (susp > 0 ? compression / susp : 1.0f) : 0.0f;
    w.travel_ = c.travel;
    w.rpm_ = RadPerSecToRpm(omega);
    if (!c.grounded) {
        w.rpm_ = RadPerSecToRpm(BrakedSpin(w, omega, inertia, dt));
        w.hitCollider_ = nullptr;
        w.lastCompressionDistance_ = 0;
        return;
    }
    Vec3 n = c.hit.normal;
    Vec3 forward0 = w.transform().Rotation() * (math::AngleAxis(w.steerAngle, math::UP) * math::FORWARD);
    Vec3 forward = math::Normalized(forward0 - n * math::Dot(forward0, n));
    Vec3 side = math::Normalized(math::Cross(n, forward));
    float springForce = SpringForce(c, compression, dt);
    w.lastCompressionDistance_ = compression;
    w.hit_ = {c.hit.point, n, forward, side, springForce, 0, 0, c.hit.collider};
    w.hitCollider_ = Ref<Collider>(c.hit.collider);
    if (c.body && !c.body->kinematic) {
        btRigidBody& body = *c.body->body;
        if (!body.isActive()) body.activate(true);  // its motor turns (a resting body is skipped)
        c.push = springForce * dt;
        c.predicted = ToVec(body.getGravity()) * dt;
        tyres.push_back({&c, c.hit.point + n * w.forceAppPointDistance, forward, side, springForce * dt,
                         omega, inertia, r, std::max(w.brakeTorque, 0.0f) * dt});
    } else {
        // Nothing to push (kinematic or no body): the wheel just rolls along.
        Vec3 v = c.body ? ToVec(c.body->body->getVelocityInLocalPoint(
                              ToBt(c.hit.point) - c.body->body->getCenterOfMassPosition()))
                        : Vec3(0);
        w.rpm_ = RadPerSecToRpm(math::Dot(v, forward) / r);
        w.hit_.sidewaysSlip = math::Dot(v, side);
    }
}

// The suspension's push (N, never a pull): spring about the target position
// plus damper. The compression speed comes from the body's motion at the
// suspension top (a difference of cast distances would carry the casts'
// millimetre noise into the damper).
float PhysicsWorld::SpringForce(const WheelContact& c, float compression, float dt) {
    const WheelCollider& w = *c.wheel;
    float susp = std::max(w.suspensionDistance, 0.0f);
    float compressionSpeed = (compression - w.lastCompressionDistance_) / dt;
    if (c.body && w.lastCompressionDistance_ > 0)
        compressionSpeed = -math::Dot(GroundVelocity(*c.body->body, c.top, c.hit), c.up);
    float springForce = w.suspensionSpring.spring * (compression - w.suspensionSpring.targetPosition * susp) +
                        w.suspensionSpring.damper * compressionSpeed;
    return std::max(springForce, 0.0f);
}

// Tyre friction as sequential impulses, a few sweeps over all wheels, each
// clamped by its grip: every wheel sees what the others already did.
void PhysicsWorld::SolveTyreFriction(std::vector<Tyre>& tyres) {
    for (int sweep = 0; sweep < FRICTION_SWEEPS; ++sweep)
        for (Tyre& t : tyres) {
            WheelCollider& w = *t.c->wheel;
            btRigidBody& body = *t.c->body->body;
            btVector3 rel = ToBt(t.point) - body.getCenterOfMassPosition();
            // Gravity of this step is not in the velocity yet; on a slope it is what friction holds.
            Vec3 v = GroundVelocity(body, t.point, t.c->hit) + t.c->predicted;
            float mLong =
                1.0f / std::max(body.computeImpulseDenominator(ToBt(t.point), ToBt(t.forward)), 1e-6f);
            float dLong = LongitudinalImpulse(t, w, math::Dot(v, t.forward), mLong);
            // Sideways: stop the lateral slide.
            float mLat = 1.0f / std::max(body.computeImpulseDenominator(ToBt(t.point), ToBt(t.side)), 1e-6f);
            float vLat = math::Dot(v, t.side);
            float maxLat = w.sidewaysFriction.Evaluate(vLat) * t.loadImpulse;
            float totalLat = math::Clamp(t.jLat - vLat * mLat, -maxLat, maxLat);
            float dLat = totalLat - t.jLat;
            t.jLat = totalLat;
            body.applyImpulse(ToBt(t.forward * dLong + t.side * dLat), rel);
        }
}

// The forward impulse of one sweep, the tyre's grip and the brakes together.
// A wheel its brakes can hold still is solved locked: the ground stops the
// body there and the brakes take the torque (so a parked car stays put on a
// slope). Otherwise the tyre removes the slip between spin and ground, shared
// by spin and body, and the brakes slow the spin as far as they can.
float PhysicsWorld::LongitudinalImpulse(Tyre& t, const WheelCollider& w, float vLong, float mLong) {
    if (t.brakeImpulse > 0) {
        const float spin0 =
            t.omega + (t.jLong * t.radius - t.jBrake) / t.inertia;  // before this step's impulses
        const bool atRest = std::fabs(vLong) <= HOLD_SPEED && std::fabs(spin0 * t.radius) <= HOLD_SPEED;
        const float holding = t.brakeImpulse * (atRest ? STATIC_BRAKE_FACTOR : 1.0f);
        const float maxLocked = w.forwardFriction.Evaluate(vLong) * t.loadImpulse;
        const float total = math::Clamp(t.jLong - vLong * mLong, -maxLocked, maxLocked);
        const float brake = total * t.radius - spin0 * t.inertia;
        if (std::fabs(brake) <= holding) {
            const float dLong = total - t.jLong;
            t.jLong = total;
            t.jBrake = brake;
            t.omega = 0.0f;
            return dLong;
        }
        // A body that creeps (down a slope) on wheels its brakes hold still: the
        // wheels stay locked and pass on what the brakes hold, and the rest of the
        // stop comes in the next steps. Let go instead, a light wheel would take
        // up the slip and the body would creep down for ever. (Braking from speed
        // is the tyre's business below.)
        const float momentum = spin0 * t.inertia;
        if (std::fabs(vLong) <= HOLD_SPEED && std::fabs(momentum) <= holding) {
            const float lo = std::max((momentum - holding) / t.radius, -maxLocked);
            const float hi = std::min((momentum + holding) / t.radius, maxLocked);
            const float held = math::Clamp(t.jLong - vLong * mLong, lo, hi);
            const float dLong = held - t.jLong;
            t.jLong = held;
            t.jBrake = held * t.radius - momentum;
            t.omega = 0.0f;
            return dLong;
        }
    }
    const float slip = t.omega * t.radius - vLong;
    const float j = slip / (t.radius * t.radius / t.inertia + 1.0f / mLong);
    const float maxLong = w.forwardFriction.Evaluate(slip) * t.loadImpulse;
    const float total = math::Clamp(t.jLong + j, -maxLong, maxLong);
    const float dLong = total - t.jLong;
    t.jLong = total;
    t.omega -= dLong * t.radius / t.inertia;
    const float brake = math::Clamp(t.jBrake - t.omega * t.inertia, -t.brakeImpulse, t.brakeImpulse);
    t.omega += (brake - t.jBrake) / t.inertia;
    t.jBrake = brake;
    return dLong;
}

// The slip and spin a tyre ends the step with.
void PhysicsWorld::ReportTyre(const Tyre& t) {
    WheelCollider& w = *t.c->wheel;
    Vec3 v = GroundVelocity(*t.c->body->body, t.point, t.c->hit) + t.c->predicted;
    w.hit_.forwardSlip = t.omega * t.radius - math::Dot(v, t.forward);
    w.hit_.sidewaysSlip = math::Dot(v, t.side);
    w.rpm_ = RadPerSecToRpm(t.omega);
}
