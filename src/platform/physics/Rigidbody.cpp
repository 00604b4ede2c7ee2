/*
 * Passes velocities, poses and forces between game code and the Bullet body that PhysicsWorld
 * keeps for this component. A null handle_.record selects the path for an unsimulated body:
 * velocities gather in pending_ and poses go to the transform. Otherwise most methods fetch the
 * record through Rec and act on its btRigidBody. Kinematic bodies report the velocities stored in
 * their record and ignore velocity writes, forces and torques. Changes to the mass centre and the
 * Move calls only leave notes on the record for a later sync or step.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsWorld.h"

using physics_detail::ToBt;
using physics_detail::ToVec;

namespace {

// Goes through Body() rather than the raw handle, so that the record's btRigidBody is built and in
// the world before it is used. Null means no scene or a body that is not simulated.
PhysicsWorld::BodyRecord* Rec(const Rigidbody& rb) {
    PhysicsWorld* w = PhysicsWorld::Of(rb.GetScene());
    return w ? w->Body(rb) : nullptr;
}

}  // namespace

void Rigidbody::DeclareFields(FieldTable<Rigidbody>& f) {
    // centerOfMass has to stay the last Add, because the code below wraps the reader of
    // fields.back().
    f.Add("mass", &Rigidbody::mass)
        .Add("drag", &Rigidbody::drag)
        .Add("angularDrag", &Rigidbody::angularDrag)
        .Add("useGravity", &Rigidbody::useGravity)
        .Add("isKinematic", &Rigidbody::isKinematic)
        .Add("freezeRotation", &Rigidbody::freezeRotation)
        .Add("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .Add("continuous", &Rigidbody::continuous)
        .Add("centerOfMass", &Rigidbody::centerOfMass_);
    // An authored centre of mass replaces the computed one.
    auto read = std::move(f.fields.back().read);
    f.fields.back().read = [read](void* owner, const ContentValue& v, ReadContext& ctx) {
        // A failed read leaves the flag unset, so the centre is still computed from the colliders.
        if (!read(owner, v, ctx)) return false;
        static_cast<Rigidbody*>(owner)->customCenterOfMass_ = true;
        return true;
    };
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(GetScene())) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (handle_.record)
        if (PhysicsWorld* w = PhysicsWorld::Of(GetScene())) w->RemoveBody(*this);
}

Vec3 Rigidbody::velocity() const {
    if (!handle_.record) return pending_.velocity;
    auto* b = Rec(*this);
    return b->kinematic ? b->kinematicVelocity : ToVec(b->body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vec3& v) {
    // Stored before the early returns, so the value is kept for a body without a record and for a
    // kinematic one.
    pending_.velocity = v;
    if (!handle_.record) return;
    auto* b = Rec(*this);
    if (b->kinematic) return;
    b->body->setLinearVelocity(ToBt(v));
    // Bullet does not move a sleeping body, so a non-zero velocity must wake it. Zero leaves it
    // asleep.
    if (math::SqrLength(v) > 0) b->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    if (!handle_.record) return pending_.angularVelocity;
    auto* b = Rec(*this);
    return b->kinematic ? b->kinematicAngularVelocity : ToVec(b->body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    pending_.angularVelocity = w;
    if (!handle_.record) return;
    auto* b = Rec(*this);
    if (b->kinematic) return;
    b->body->setAngularVelocity(ToBt(w));
    if (math::SqrLength(w) > 0) b->body->activate(true);
}

// An explicit centre wins. Without one, an unsimulated body reports its object's origin, as there
// is no record to hold a computed centre.
Vec3 Rigidbody::centerOfMass() const {
    if (customCenterOfMass_) return centerOfMass_;
    if (!handle_.record) return Vec3(0);
    return Rec(*this)->com;
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
    centerOfMass_ = local;
    customCenterOfMass_ = true;
    // Takes the handle directly, since marking the record needs no built body. The new centre
    // reaches Bullet when the body is rebuilt.
    if (auto* b = static_cast<PhysicsWorld::BodyRecord*>(handle_.record)) b->dirty = true;
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    if (auto* b = static_cast<PhysicsWorld::BodyRecord*>(handle_.record)) b->dirty = true;
}

Vec3 Rigidbody::worldCenterOfMass() const {
    // The centre is in metres, so scale is left out: an unrotated object at y = 3 with scale 2 and
    // a centre at y = 0.5 gives 3.5, not 4.
    return transform().Position() + transform().Rotation() * centerOfMass();
}

Vec3 Rigidbody::position() const {
    return transform().Position();
}
Quat Rigidbody::rotation() const {
    return transform().Rotation();
}

void Rigidbody::SetPosition(const Vec3& p) {
    // The transform must move first, because TeleportBody receives only the record and brings the
    // body to where its object now is.
    transform().SetPosition(p);
    if (!handle_.record) return;
    auto* b = Rec(*this);
    PhysicsWorld::Of(GetScene())->TeleportBody(*b);
}

void Rigidbody::SetRotation(const Quat& q) {
    transform().SetRotation(q);
    if (!handle_.record) return;
    auto* b = Rec(*this);
    PhysicsWorld::Of(GetScene())->TeleportBody(*b);
}

void Rigidbody::MovePosition(const Vec3& p) {
    auto* b = handle_.record ? Rec(*this) : nullptr;
    if (!b) {
        transform().SetPosition(p);
        return;
    }
    // There is one target per body, so a second call before the step replaces the first.
    b->hasMovePosition = true;
    b->movePosition = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
    auto* b = handle_.record ? Rec(*this) : nullptr;
    if (!b) {
        transform().SetRotation(q);
        return;
    }
    b->hasMoveRotation = true;
    // Products of rotations drift from unit length, so the target is normalized before it is
    // stored.
    b->moveRotation = glm::normalize(q);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!handle_.record) {
        // Only the instant modes can be kept as a velocity; Force and Acceleration need a step and
        // are dropped. An impulse of 10 N·s on 2 kg adds 5 m/s, and the mass test avoids dividing
        // by zero.
        if (mode == ForceMode::VelocityChange) pending_.velocity += force;
        if (mode == ForceMode::Impulse && mass > 0) pending_.velocity += force / mass;
        return;
    }
    auto* b = Rec(*this);
    if (b->kinematic) return;
    btRigidBody& body = *b->body;
    // Without waking, a force on a sleeping body would have no effect.
    body.activate(true);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: 3 m/s² on 4 kg is applied
            // as 12 N.
            body.applyCentralForce(ToBt(force * mass));
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(force));
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
    AddForce(transform().Rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!handle_.record) {
        // With no simulated body the lever arm is ignored, and only the linear part can be kept.
        AddForce(force, mode);
        return;
    }
    auto* b = Rec(*this);
    if (b->kinematic) return;
    btRigidBody& body = *b->body;
    body.activate(true);
    // Bullet expects the offset from the centre of mass in world axes, not a world point.
    btVector3 rel = ToBt(worldPoint) - body.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body.applyForce(ToBt(force), rel);
            break;
        case ForceMode::Acceleration:
            body.applyForce(ToBt(force * mass), rel);
            break;
        case ForceMode::Impulse:
            body.applyImpulse(ToBt(force), rel);
            break;
        case ForceMode::VelocityChange:
            // The linear change is exactly `force` in m/s, while the spin it adds still depends on
            // the body's inertia.
            body.applyImpulse(ToBt(force * mass), rel);
            break;
    }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!handle_.record) {
        // The other modes need inertia or a step to become a spin, so they are dropped here.
        if (mode == ForceMode::VelocityChange) pending_.angularVelocity += torque;
        return;
    }
    auto* b = Rec(*this);
    if (b->kinematic || freezeRotation) return;
    btRigidBody& body = *b->body;
    body.activate(true);
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(ToBt(torque));
            break;
        case ForceMode::Acceleration:
            // Summed on the record, because turning it into a torque would need the inertia
            // tensor.
            b->angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + ToBt(torque));
            break;
    }
}

void Rigidbody::AddRelativeTorque(const Vec3& localTorque, ForceMode mode) {
    AddTorque(transform().Rotation() * localTorque, mode);
}

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
    if (!handle_.record)
        return pending_.velocity + math::Cross(pending_.angularVelocity, worldPoint - worldCenterOfMass());
    auto* b = Rec(*this);
    // Despite its name, getVelocityInLocalPoint takes a world-axis offset from this centre and
    // returns v + ω × r. With ω = (0, 2, 0), a point 1 m along +x gains (0, 0, -2) m/s.
    Vec3 com = ToVec(b->body->getCenterOfMassPosition());
    if (b->kinematic)
        return b->kinematicVelocity + math::Cross(b->kinematicAngularVelocity, worldPoint - com);
    return ToVec(b->body->getVelocityInLocalPoint(ToBt(worldPoint - com)));
}

bool Rigidbody::IsSleeping() const {
    if (!handle_.record) return false;
    return Rec(*this)->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!handle_.record) return;
    auto* b = Rec(*this);
    if (b->kinematic) return;
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet's plain setActivationState is ignored while deactivation is disabled, so the state is
    // forced. The velocities are cleared first so that waking does not resume the old motion.
    b->body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (!handle_.record) return;
    auto* b = Rec(*this);
    if (!b->kinematic) b->body->activate(true);
}
