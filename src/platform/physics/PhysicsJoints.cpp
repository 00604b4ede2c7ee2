// PhysicsWorld: joints, each a btGeneric6DofSpring2Constraint between its
// body and the connected one (or the world).
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/physics/Rigidbody.h"

using namespace physics_detail;

void PhysicsWorld::AddJoint(Joint& j) {
    if (j.handle_.record) return;
    auto rec = std::make_unique<JointRecord>();
    rec->joint = &j;
    rec->ref = Ref<Joint>(&j);
    rec->slot = joints_.size();
    j.handle_.record = rec.get();
    joints_.push_back(std::move(rec));
    structureDirty_ = true;
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    JointRecord* r = Record(j);
    if (!r) return;
    DestroyJoint(*r);
    j.handle_.record = nullptr;
    SwapRemove(joints_, *r);
}

void PhysicsWorld::JointChanged(Joint& j) {
    if (JointRecord* r = Record(j)) {
        r->dirty = true;
        structureDirty_ = true;
    }
}

void PhysicsWorld::DestroyJoint(JointRecord& j) {
    if (j.constraint) {
        dynamics_->removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
    for (BodyRecord* b : {j.own, j.connected})
        if (b) std::erase(b->joints, &j);
    j.own = j.connected = nullptr;
}

namespace {

btMatrix3x3 JointBasis(const Vec3& axis, const Vec3& secondary) {
    Vec3 x = math::Normalized(axis);
    if (math::SqrLength(x) < 0.5f) x = math::RIGHT;
    Vec3 y = secondary - x * math::Dot(secondary, x);
    y = math::Normalized(y);
    if (math::SqrLength(y) < 0.5f)
        y = math::Normalized(math::Cross(std::fabs(x.y) < 0.9f ? math::UP : math::RIGHT, x));
    Vec3 z = math::Cross(x, y);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

void ConfigureLimit(btGeneric6DofSpring2Constraint& c, int index, ConfigurableJoint::Motion m, float lo,
                    float hi) {
    if (m == ConfigurableJoint::Motion::Locked)
        c.setLimit(index, 0, 0);
    else if (m == ConfigurableJoint::Motion::Limited)
        c.setLimit(index, lo, hi);
    else
        c.setLimit(index, 1, -1);
}

// The fixed limits, set once per build: axes 0-2 linear, 3-5 angular.
void ConfigureLimits(btGeneric6DofSpring2Constraint& c, const Joint& joint) {
    if (auto* cj = dynamic_cast<const ConfigurableJoint*>(&joint)) {
        float l = cj->linearLimit.limit;
        ConfigureLimit(c, 0, cj->xMotion, -l, l);
        ConfigureLimit(c, 1, cj->yMotion, -l, l);
        ConfigureLimit(c, 2, cj->zMotion, -l, l);
        ConfigureLimit(c, 3, cj->angularXMotion, cj->lowAngularXLimit.limit * math::DEG2RAD,
                       cj->highAngularXLimit.limit * math::DEG2RAD);
        float ly = std::min(cj->angularYLimit.limit, 89.0f) * math::DEG2RAD;
        ConfigureLimit(c, 4, cj->angularYMotion, -ly, ly);
        float lz = cj->angularZLimit.limit * math::DEG2RAD;
        ConfigureLimit(c, 5, cj->angularZMotion, -lz, lz);
    } else {  // hinge: only the x angle moves
        for (int i = 0; i < 3; ++i) c.setLimit(i, 0, 0);
        c.setLimit(4, 0, 0);
        c.setLimit(5, 0, 0);
    }
}

// Wakes the joined bodies when a joint's drive settings changed: a body that
// fell asleep at rest would otherwise never see a new target.
void WakeOnDriveChange(JointRecord& j, std::vector<float> settings) {
    if (settings == j.driveSeen) return;
    j.driveSeen = std::move(settings);
    if (j.own && j.own->body) j.own->body->activate(true);
    if (j.connected && j.connected->body) j.connected->body->activate(true);
}

// The slerp drive springs each angle toward targetRotation.
void DriveConfigurable(JointRecord& j, const ConfigurableJoint& cj) {
    const Quat& t = cj.targetRotation;
    WakeOnDriveChange(j, {cj.slerpDrive.positionSpring, cj.slerpDrive.positionDamper, t.x, t.y, t.z, t.w});
    btGeneric6DofSpring2Constraint& c = *j.constraint;
    bool drive = cj.slerpDrive.positionSpring > 0 || cj.slerpDrive.positionDamper > 0;
    btVector3 euler(0, 0, 0);
    if (drive) {
        // The joint drives the relative frame rotation to targetRotation⁻¹.
        btMatrix3x3 m(ToBt(glm::inverse(cj.targetRotation)));
        btGeneric6DofSpring2Constraint::matrixToEulerXYZ(m, euler);
    }
    ConfigurableJoint::Motion motions[3] = {cj.angularXMotion, cj.angularYMotion, cj.angularZMotion};
    for (int i = 0; i < 3; ++i) {
        bool on = drive && motions[i] != ConfigurableJoint::Motion::Locked;
        c.enableSpring(3 + i, on);
        if (!on) continue;
        c.setStiffness(3 + i, cj.slerpDrive.positionSpring);
        c.setDamping(3 + i, cj.slerpDrive.positionDamper);
        c.setEquilibriumPoint(3 + i, euler[i]);
    }
}

// A hinge's limits, spring and motor act on its one angle (degrees in the component).
void DriveHinge(JointRecord& j, const HingeJoint& hj) {
    WakeOnDriveChange(
        j, {hj.useLimits ? 1.0f : 0.0f, hj.limits.min, hj.limits.max, hj.useSpring ? 1.0f : 0.0f,
            hj.spring.spring, hj.spring.damper, hj.spring.targetPosition, hj.useMotor ? 1.0f : 0.0f,
            hj.motor.targetVelocity, hj.motor.force});
    btGeneric6DofSpring2Constraint& c = *j.constraint;
    if (hj.useLimits)
        c.setLimit(3, hj.limits.min * math::DEG2RAD, hj.limits.max * math::DEG2RAD);
    else
        c.setLimit(3, 1, -1);
    c.enableSpring(3, hj.useSpring);
    if (hj.useSpring) {
        c.setStiffness(3, hj.spring.spring);
        c.setDamping(3, hj.spring.damper);
        c.setEquilibriumPoint(3, hj.spring.targetPosition * math::DEG2RAD);
    }
    c.enableMotor(3, hj.useMotor);
    if (hj.useMotor) {
        c.setTargetVelocity(3, hj.motor.targetVelocity * math::DEG2RAD);
        c.setMaxMotorForce(3, hj.motor.force);
    }
}

// Drive targets and springs, re-applied every step (the ragdoll moves its targets each frame).
void ApplyDrives(JointRecord& j) {
    if (auto* cj = dynamic_cast<const ConfigurableJoint*>(j.joint))
        DriveConfigurable(j, *cj);
    else if (auto* hj = dynamic_cast<const HingeJoint*>(j.joint))
        DriveHinge(j, *hj);
}

}  // namespace

void PhysicsWorld::BuildJoint(JointRecord& j) {
    DestroyJoint(j);
    j.dirty = false;
    Joint& joint = *j.joint;
    Rigidbody* ownRb = joint.body();
    BodyRecord* own = ownRb && Live(*ownRb) ? Body(*ownRb) : nullptr;
    if (!own) {
        Log::Warning("Joint on \"", joint.object().name, "\" needs a Rigidbody on its object");
        return;
    }
    Rigidbody* connRb = joint.connectedBody.Get();
    BodyRecord* conn = connRb && Live(*connRb) ? Body(*connRb) : nullptr;
    if (conn == own) conn = nullptr;
    // The frames are taken where the objects stand at the first build (and for a new connected body).
    if (!j.framesCaptured || j.connectedSeen != connRb) {
        Transform& t = joint.transform();
        btTransform world(btMatrix3x3(ToBt(t.Rotation())) * JointBasis(joint.axis, joint.secondaryAxis),
                          ToBt(t.TransformPoint(joint.anchor)));
        j.frameInOwnObject = ObjectPose(t).inverse() * world;
        j.frameInConnectedObject = conn ? ObjectPose(connRb->transform()).inverse() * world : world;
        j.connectedSeen = Ref<Rigidbody>(connRb);
        j.framesCaptured = true;
    }
    btTransform frameOwn = ComOffset(own->com).inverse() * j.frameInOwnObject;
    btTransform frameConn =
        conn ? ComOffset(conn->com).inverse() * j.frameInConnectedObject : j.frameInConnectedObject;
    btRigidBody& a = conn ? *conn->body : btTypedConstraint::getFixedBody();
    j.constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(a, *own->body, frameConn, frameOwn, RO_XYZ);
    ConfigureLimits(*j.constraint, joint);
    ApplyDrives(j);
    dynamics_->addConstraint(j.constraint.get(), !joint.enableCollision);
    own->body->activate(true);
    j.own = own;
    j.connected = conn;
    own->joints.push_back(&j);
    if (conn) conn->joints.push_back(&j);
}

// The joints' part of the step: which take part, and their drives.
void PhysicsWorld::PrepareJoints() {
    for (auto& j : joints_) {
        if (!j->constraint) continue;
        // A joint between bodies that nothing moves (kinematic, or the world)
        // does nothing; the solver skips it, as it would cost a ragdoll's worth
        // of rows for every living soldier.
        const bool inert = j->own->kinematic && (!j->connected || j->connected->kinematic);
        j->constraint->setEnabled(!inert);
        if (!inert) ApplyDrives(*j);
    }
}
