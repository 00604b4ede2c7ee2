#pragma once
// Internal to the physics module (it includes Bullet): what PhysicsWorld keeps
// per collider, body, joint and wheel, and the conversions to Bullet's types.
// The component holds its record through its PhysicsHandle; the world owns it.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"

class Rigidbody;
class Joint;
class Transform;
class WheelCollider;

namespace physics_detail {

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

struct BodyRecord;
struct JointRecord;

// Geometry a shape keeps alive (meshes, heightfields).
struct ShapeData {
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::vector<float> heights;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
};

struct ColliderRecord {
    Collider* collider = nullptr;
    Ref<Collider> ref;
    BodyRecord* body = nullptr;  // null: static
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<ShapeData> data;
    std::unique_ptr<btCollisionObject> queryObject;  // in the query world (none for a part of a grouped body)
    std::unique_ptr<btCollisionObject> staticObject;  // in the dynamics world (static, non-trigger)
    btTransform local = btTransform::getIdentity();   // relative to the body's centre-of-mass frame
    Vec3 localToObject{0, 0, 0};  // shape centre in the body object's frame (centre of mass)
    Quat rotationToObject{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    float volume = 0;       // m³, weights the automatic centre of mass
    float innerRadius = 0;  // m, the largest sphere inside (continuous collision)
    uint32_t seenChange = 0;
    uint32_t terrainRevision = 0;
    int layer = 0;
    int childIndex = -1;  // in the body's compound
    bool trigger = false;
    bool isTerrain = false;
    bool shapeDirty = true;
    bool inQueryWorld = false;
    size_t slot = 0;                      // index in PhysicsWorld::colliders_
    uint64_t seq = 0;                     // registration order: contacts and triggers report in it
    std::vector<Ref<Collider>> overlaps;  // triggers: what was inside at the last step
};

struct BodyRecord {
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> children;  // compound order
    std::vector<ColliderRecord*> triggers;  // follow the body, not in the compound
    std::vector<JointRecord*> joints;
    Vec3 com{0, 0, 0};  // centre of mass in the object's frame
    uint32_t seenChange = 0;
    uint32_t seenDescendantChange = 0;  // the body transform's DescendantChangeCount at the last follow
    Vec3 seenScale{0, 0, 0};            // and its lossy scale then
    int layerBits = 0, maskBits = 0;
    bool dirty = true;
    bool inWorld = false;
    bool kinematic = false;
    // Kinematic moves requested since the last step.
    bool hasMovePosition = false, hasMoveRotation = false;
    Vec3 movePosition{0, 0, 0};
    Quat moveRotation{1, 0, 0, 0};
    Vec3 angularAcceleration{0, 0, 0};  // rad/s², for the next step
    Vec3 kinematicVelocity{0, 0, 0}, kinematicAngularVelocity{0, 0, 0};
    // Velocities before the step (collision reports).
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};
    // Settings as last applied; the next ApplySettings compares against them.
    float mass = -1, drag = -1, angularDrag = -1;
    bool gravity = true, freezeRotation = false, continuous = false;
    bool settingsDirty = true;    // re-apply every setting at the next ApplySettings (set by each build)
    float ccdRadius = 0;          // m, smallest inner radius of the shapes
    bool collidersStale = false;  // query objects lag the body (teleported)
    bool kinematicMoved = false;  // a kinematic move happened this step
    bool direct = false;          // the body's shape is its one child's, not the compound
    // A body of several convex parts (a soldier's hit boxes) is one object in the
    // query world, its compound: a cast tests the parts only when it reaches the
    // compound's bounds, and a moved part costs no broadphase update of its own.
    bool grouped = false;
    std::unique_ptr<btCollisionObject> queryObject;  // the compound in the query world, when grouped
    size_t slot = 0;
};

struct JointRecord {
    Joint* joint = nullptr;
    Ref<Joint> ref;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    BodyRecord* own = nullptr;
    BodyRecord* connected = nullptr;
    Ref<Rigidbody> connectedSeen;
    // Joint frames in each object's local space, captured at creation.
    btTransform frameInOwnObject, frameInConnectedObject;
    bool framesCaptured = false;
    bool dirty = true;
    size_t slot = 0;
    std::vector<float> driveSeen;  // the drive settings last applied, to wake sleepers on a change
};

struct WheelRecord {
    WheelCollider* wheel = nullptr;
    size_t slot = 0;
};

// What a query reports and skips.
struct QueryFilter {
    int mask = -1;
    bool triggers = false;
    const BodyRecord* ignoreBody = nullptr;  // colliders of this body are skipped
    const Transform* ignoreRoot = nullptr;   // colliders in this subtree are skipped
    bool skipTerrain = false;                // static heightfields are left out (cast on their own)
};

// Two touching colliders in registration order (first < second, ColliderRecord::seq):
// contacts are kept and reported in this order, never in the order of addresses.
struct ContactKey {
    uint64_t first = 0, second = 0;
    auto operator<=>(const ContactKey&) const = default;
};

// Frees `record`, which sits at slots[record.slot]: the last record moves into
// its slot (records are unordered; each knows its own slot). `record` is gone after.
template <class Record>
void SwapRemove(std::vector<std::unique_ptr<Record>>& slots, Record& record) {
    const size_t slot = record.slot;
    if (slot + 1 != slots.size()) {
        slots[slot] = std::move(slots.back());
        slots[slot]->slot = slot;
    }
    slots.pop_back();
}

}  // namespace physics_detail
