/*
 * Registers the hinge's settings and reads its present angle and rate from the constraint the
 * physics world holds for it. Both readings are in degrees and give 0 while there is no
 * constraint, so 0 does not prove that the hinge is at rest.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/physics/PhysicsWorld.h"

void HingeJoint::Limits::DeclareFields(FieldTable<Limits>& f) {
    f.Add("min", &Limits::min).Add("max", &Limits::max);
}

void HingeJoint::Spring::DeclareFields(FieldTable<Spring>& f) {
    f.Add("spring", &Spring::spring)
        .Add("damper", &Spring::damper)
        .Add("targetPosition", &Spring::targetPosition);
}

void HingeJoint::Motor::DeclareFields(FieldTable<Motor>& f) {
    f.Add("targetVelocity", &Motor::targetVelocity).Add("force", &Motor::force);
}

void HingeJoint::DeclareFields(FieldTable<HingeJoint>& f) {
    f.Add("useLimits", &HingeJoint::useLimits)
        .Add("limits", &HingeJoint::limits)
        .Add("useSpring", &HingeJoint::useSpring)
        .Add("spring", &HingeJoint::spring)
        .Add("useMotor", &HingeJoint::useMotor)
        .Add("motor", &HingeJoint::motor);
}

float HingeJoint::angle() const {
    auto* r = PhysicsWorld::Record(*this);
    if (!r || !r->constraint) return 0.0f;
    // getAngle returns a value cached by calculateTransforms, so it is recomputed from the bodies'
    // present poses first.
    r->constraint->calculateTransforms();
    return r->constraint->getAngle(0) * math::RAD2DEG;
}

float HingeJoint::velocity() const {
    auto* r = PhysicsWorld::Record(*this);
    if (!r || !r->constraint) return 0.0f;
    const btRigidBody& a = r->constraint->getRigidBodyA();
    const btRigidBody& b = r->constraint->getRigidBodyB();
    r->constraint->calculateTransforms();
    btVector3 axis = r->constraint->getAxis(0);
    // Only the spin of B relative to A along the hinge axis counts: 2 rad/s against 0.5 rad/s
    // gives 1.5 rad/s, about 86 degrees per second.
    return (b.getAngularVelocity() - a.getAngularVelocity()).dot(axis) * math::RAD2DEG;
}
