/*
 * Enters a collider into its scene's physics world while it is enabled and answers questions about
 * it from the record that world keeps. The record also gates later calls: without one, disabling
 * and shape changes do nothing, and the lookups fall back on the transform.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/physics/Rigidbody.h"

void Collider::DeclareFields(FieldTable<Collider>& f) {
    f.Add("isTrigger", &Collider::isTrigger)
        .Add("center", &Collider::center)
        .Add("material", &Collider::material);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Of(GetScene())) w->AddCollider(*this);
}

void Collider::OnDisable() {
    if (handle_.record)
        if (PhysicsWorld* w = PhysicsWorld::Of(GetScene())) w->RemoveCollider(*this);
}

void Collider::MarkShapeChanged() {
    if (handle_.record)
        if (PhysicsWorld* w = PhysicsWorld::Of(GetScene())) w->ColliderShapeChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // The body on record wins. Otherwise the walk starts at this object and climbs, so the nearest
    // active Rigidbody is found, and inactive ones are passed over.
    if (auto* r = PhysicsWorld::Record(*this); r && r->body) return r->body->rb;
    for (const Transform* t = &transform(); t; t = t->Parent())
        if (Rigidbody* rb = t->object().GetComponent<Rigidbody>(); rb && rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

math::Bounds Collider::Bounds() const {
    math::Bounds b;
    b.center = transform().TransformPoint(center);
    auto* r = PhysicsWorld::Record(*this);
    // Without a built shape the result keeps only the transformed centre.
    if (!r || !r->shape) return b;
    btTransform pose = physics_detail::QueryPose(*r);
    btVector3 lo, hi;
    r->shape->getAabb(pose, lo, hi);
    b.center = physics_detail::ToVec((lo + hi) * 0.5f);
    b.size = physics_detail::ToVec(hi - lo);
    return b;
}

void Collider::AppendTriangles(std::vector<Vec3>&, std::vector<int>&) const {}
