/*
 * Adds the joint to the scene's physics world on enable, takes it out on disable and passes on
 * changed settings; the last two are skipped while the handle has no record.
 */
#include "platform/physics/Joint.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

void Joint::DeclareFields(FieldTable<Joint>& f) {
    f.Add("connectedBody", &Joint::connectedBody)
        .Add("anchor", &Joint::anchor)
        .Add("axis", &Joint::axis)
        .Add("secondaryAxis", &Joint::secondaryAxis)
        .Add("enableCollision", &Joint::enableCollision);
}

// Looks on this object only, unlike Collider::AttachedRigidbody, which also climbs the ancestors.
Rigidbody* Joint::body() const {
    return GetComponent<Rigidbody>();
}

void Joint::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(GetScene())) w->AddJoint(*this);
}

void Joint::OnDisable() {
    if (handle_.record)
        if (PhysicsWorld* w = PhysicsWorld::Of(GetScene())) w->RemoveJoint(*this);
}

void Joint::MarkChanged() {
    if (handle_.record)
        if (PhysicsWorld* w = PhysicsWorld::Of(GetScene())) w->JointChanged(*this);
}
