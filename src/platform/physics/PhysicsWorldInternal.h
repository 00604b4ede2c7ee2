#pragma once
// Internal to PhysicsWorld's own source files (PhysicsWorld.cpp, PhysicsBodies.cpp,
// PhysicsJoints.cpp, PhysicsWheels.cpp, PhysicsContacts.cpp, PhysicsQueries.cpp):
// small helpers more than one of them needs.
#include <algorithm>
#include <cmath>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsRecords.h"

namespace physics_detail {

// What a dynamics-world object's user pointer is (its user index says which).
constexpr int KIND_BODY = 1;    // a BodyRecord
constexpr int KIND_STATIC = 2;  // a static ColliderRecord

// Where a collider's shape is in the query world (a grouped body's part: the
// body's pose times its place in the compound); identity when it is in none.
inline btTransform QueryPose(const ColliderRecord& r) {
    if (r.queryObject) return r.queryObject->getWorldTransform();
    if (r.body && r.body->grouped && r.body->body) return r.body->body->getWorldTransform() * r.local;
    return btTransform::getIdentity();
}

// Whether a component takes part in the simulation now (being destroyed counts as not).
inline bool Live(const Component& c) {
    return c.IsActiveAndEnabled() && !c.object().IsDestroying();
}

inline btTransform ObjectPose(const Transform& t) {
    return ToBt(t.Position(), t.Rotation());
}

// The centre-of-mass frame in the body object's frame (`com` in the object's frame).
inline btTransform ComOffset(const Vec3& com) {
    return btTransform(btQuaternion::getIdentity(), ToBt(com));
}

inline Vec3 SafeScale(const Vec3& s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Scales read back from rotating parents carry rounding noise; only a real
// change of size may rebuild a shape.
inline bool ScaleChanged(const Vec3& a, const Vec3& b) {
    const Vec3 d = glm::abs(a - b);
    const float tolerance = 1e-4f * std::max({1.0f, b.x, b.y, b.z});
    return d.x > tolerance || d.y > tolerance || d.z > tolerance;
}

inline bool Differs(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() > 1e-10f ||
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) > 1e-7f;
}

// Pose of a collider's shape relative to the body object (position in metres, including scale).
inline void RelativePose(const Transform& bodyT, const Collider& c, Vec3& position, Quat& rotation) {
    Quat inv = glm::inverse(bodyT.Rotation());
    position = inv * (c.transform().TransformPoint(c.center) - bodyT.Position());
    rotation = glm::normalize(inv * c.transform().Rotation());
}

}  // namespace physics_detail
