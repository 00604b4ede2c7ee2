/*
 * Holds a wheel's settings and answers queries about its friction, ground contact, pose and body.
 * Enabling the wheel registers it with the PhysicsWorld of its scene and disabling removes it. The
 * contact and pose queries only read stored state, so they cast no rays themselves.
 */
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/terrain/CheckedField.h"

float WheelCollider::FrictionCurve::Evaluate(float slip) const {
    float x = std::fabs(slip), value;
    // The curve has no rising part: zero slip already gives extremumValue. With the default fields
    // a slip of 0.6 or -0.6 is halfway from 0.4 to 0.8 and gives 0.75. If asymptoteSlip is not
    // above extremumSlip the curve steps straight down, without dividing by zero.
    if (x <= extremumSlip)
        value = extremumValue;
    else if (x < asymptoteSlip && asymptoteSlip > extremumSlip)
        value =
            math::Lerp(extremumValue, asymptoteValue, (x - extremumSlip) / (asymptoteSlip - extremumSlip));
    else
        value = asymptoteValue;
    // A negative value or stiffness ends as no friction, not as a force along the slide.
    return std::max(value * stiffness, 0.0f);
}

void WheelCollider::FrictionCurve::DeclareFields(FieldTable<FrictionCurve>& f) {
    f.Add("extremumSlip", &FrictionCurve::extremumSlip)
        .Add("extremumValue", &FrictionCurve::extremumValue)
        .Add("asymptoteSlip", &FrictionCurve::asymptoteSlip)
        .Add("asymptoteValue", &FrictionCurve::asymptoteValue)
        .Add("stiffness", &FrictionCurve::stiffness);
}

void WheelCollider::Suspension::DeclareFields(FieldTable<Suspension>& f) {
    f.Add("spring", &Suspension::spring).Add("damper", &Suspension::damper);
    AddCheckedField(
        f, "targetPosition", &Suspension::targetPosition, [](float v) { return v >= 0.0f && v <= 1.0f; },
        "must be from 0 to 1");
}

void WheelCollider::DeclareFields(FieldTable<WheelCollider>& f) {
    // The drive force is torque / radius, so a radius of 0 has no meaning.
    AddCheckedField(
        f, "radius", &WheelCollider::radius, [](float v) { return v > 0.0f; }, "must be above 0 m");
    AddCheckedField(
        f, "suspensionDistance", &WheelCollider::suspensionDistance, [](float v) { return v >= 0.0f; },
        "must be 0 m or more");
    AddCheckedField(
        f, "mass", &WheelCollider::mass, [](float v) { return v > 0.0f; }, "must be above 0 kg");
    f.Add("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .Add("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .Add("center", &WheelCollider::center)
        .Add("sphereCast", &WheelCollider::sphereCast)
        .Add("suspensionSpring", &WheelCollider::suspensionSpring)
        .Add("forwardFriction", &WheelCollider::forwardFriction)
        .Add("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .Add("motorTorque", &WheelCollider::motorTorque)
        .Add("brakeTorque", &WheelCollider::brakeTorque)
        .Add("steerAngle", &WheelCollider::steerAngle);
}

void WheelCollider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(GetScene())) w->AddWheel(*this);
}

void WheelCollider::OnDisable() {
    // Without a record there is no registration to undo.
    if (handle_.record)
        if (PhysicsWorld* w = PhysicsWorld::Of(GetScene())) w->RemoveWheel(*this);
    // Cleared even when there is no world, so GetGroundHit cannot report an old contact.
    grounded_ = false;
}

bool WheelCollider::GetGroundHit(GroundHit& hit) const {
    // `hit` is left untouched when the wheel is in the air.
    if (!grounded_) return false;
    hit = hit_;
    hit.collider = hitCollider_.Get();
    return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    // Only the rotation is used, so `travel` stays in world metres whatever the object's scale.
    Vec3 up = t.Rotation() * math::UP;
    // Without a physics record the wheel is shown hanging at full extension.
    float travel = handle_.record ? travel_ : suspensionDistance;
    position = t.TransformPoint(center) - up * travel;
    // Read from right to left: spin about the axle, then steer, then turn with the body. Spinning
    // after steering would turn the wheel about the body's right axis instead of its own axle.
    rotation =
        t.Rotation() * math::AngleAxis(steerAngle, math::UP) * math::AngleAxis(spinAngle_, math::RIGHT);
}

Rigidbody* WheelCollider::AttachedRigidbody() const {
    // The search starts at the wheel's own object and passes over disabled bodies to one further
    // up.
    for (const Transform* t = &transform(); t; t = t->Parent())
        if (Rigidbody* rb = t->object().GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}
