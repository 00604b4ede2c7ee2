#pragma once
// A wheel of a vehicle body: a ray (or sphere) cast suspension hanging from
// its object's position along the body's down axis, with tyre friction.
// Every physics step, before the world steps, each grounded wheel pushes its
// Rigidbody (the nearest one above it) with
//   - the suspension force: spring × (compression − rest) + damper × compression speed, never pulling;
//   - the tyre force in its forward direction: motor torque / radius, brakes and
//     rolling resistance, limited by the forward friction curve × load;
//   - the sideways tyre force that stops lateral sliding, limited by the
//     sideways friction curve × load.
// The wheel's spin (rpm) follows the ground while it grips and the motor and
// brakes while it slips or is in the air.
//
// Slips are in m/s: forward slip = wheel surface speed − ground speed along
// the wheel, sideways slip = ground speed across it. A friction curve gives
// the friction coefficient (× stiffness) for a slip: `extremumValue` up to
// `extremumSlip`, falling to `asymptoteValue` at `asymptoteSlip` and beyond.
#include "platform/core/Component.h"
#include "platform/physics/PhysicsHandle.h"

class Collider;
class Rigidbody;

class WheelCollider : public Component {
    FRONTLINE_COMPONENT(WheelCollider, Component)
public:
    struct FrictionCurve {
        float extremumSlip = 0.4f;  // m/s
        float extremumValue = 1.0f;
        float asymptoteSlip = 0.8f;  // m/s
        float asymptoteValue = 0.5f;
        float stiffness = 1.0f;
        // Friction coefficient at `slip` (m/s, either sign).
        float Evaluate(float slip) const;
        static void DeclareFields(FieldTable<FrictionCurve>& f);
    };
    struct Suspension {
        float spring = 35000.0f;  // N/m
        float damper = 4500.0f;   // N·s/m
        // Compression (fraction of suspensionDistance, 0 fully extended .. 1
        // fully compressed) at which the spring gives no force.
        float targetPosition = 0.5f;
        static void DeclareFields(FieldTable<Suspension>& f);
    };
    struct GroundHit {
        Vec3 point{0, 0, 0};           // world contact point
        Vec3 normal{0, 1, 0};          // world ground normal
        Vec3 forwardDir{0, 0, 1};      // world rolling direction of the tyre on the ground
        Vec3 sidewaysDir{1, 0, 0};     // world, across the tyre
        float force = 0;               // N, suspension force this step
        float forwardSlip = 0;         // m/s
        float sidewaysSlip = 0;        // m/s
        Collider* collider = nullptr;  // valid until the end of the frame
    };

    float radius = 0.4f;                 // m
    float suspensionDistance = 0.3f;     // m of travel
    float mass = 20.0f;                  // kg, for the wheel's spin inertia
    float wheelDampingRate = 0.25f;      // N·m·s of spin damping
    float forceAppPointDistance = 0.0f;  // m above the contact where tyre forces act (less body roll)
    Vec3 center{0, 0, 0};                // local offset of the suspension's top
    bool sphereCast = false;  // sweep a sphere of the wheel's radius (rough ground) instead of a ray
    Suspension suspensionSpring;
    FrictionCurve forwardFriction;
    FrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};

    // Driver inputs, read at every physics step.
    float motorTorque = 0;  // N·m, positive drives forward
    float brakeTorque = 0;  // N·m, ≥ 0
    float steerAngle = 0;   // degrees about the body's up axis, positive turns right

    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    // Fills `hit` and returns true while the wheel touches the ground.
    bool GetGroundHit(GroundHit& hit) const;
    // Compression of the suspension, 0 (fully extended, or airborne) .. 1.
    float compression() const { return compression_; }
    // World pose of the wheel's centre, turned by steering and spin (for the visible wheel).
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    Rigidbody* AttachedRigidbody() const;

    static void DeclareFields(FieldTable<WheelCollider>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsHandle handle_;
    GroundHit hit_;
    Ref<Collider> hitCollider_;
    float rpm_ = 0;
    float spinAngle_ = 0;  // degrees
    float compression_ = 0;
    float lastCompressionDistance_ = 0;  // m
    float travel_ = 0;                   // m from the suspension top to the wheel centre
    bool grounded_ = false;
};
