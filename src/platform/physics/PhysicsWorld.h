#pragma once
// Internal to the physics module (it includes Bullet): the scene's physics
// system. Game code uses Physics, Rigidbody, the colliders and joints.
//
// Two Bullet worlds per scene:
//   dynamics  bodies (one btRigidBody per Rigidbody, its colliders as a
//             compound shape), static colliders, joints; stepped each physics step.
//   query     one collision object per collider (triggers too), with filter
//             group 1 << layer, so casts and overlaps resolve each collider
//             and its own layer even inside a compound.
// A collider's shape is shared by both.
//
// The physics step (FixedStep), in order:
//   1. sync      rebuild changed bodies, joints and shapes; follow transforms
//                that moved (ChangeCount); apply settings and kinematic moves
//   2. wheels    suspension and tyre forces of every wheel
//   3. step      Bullet steps one fixed step
//   4. write     moved bodies' poses to their transforms and the query world
//   5. notify    collision and trigger enter/stay/exit, delivered after all are found
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"

class Rigidbody;
class Joint;
class WheelCollider;
struct Collision;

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
    std::unique_ptr<btCollisionObject> queryObject;   // in the query world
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
    std::vector<Ref<Collider>> overlaps;  // triggers: what was inside at the last step
};

struct JointRecord;
struct WheelRecord;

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
    // Settings as last applied.
    float mass = -1, drag = -1, angularDrag = -1;
    bool gravity = true, freezeRotation = false, continuous = false;
    float ccdRadius = 0;          // m, smallest inner radius of the shapes
    bool collidersStale = false;  // query objects lag the body (teleported)
    bool kinematicMoved = false;  // a kinematic move happened this step
    bool direct = false;          // the body's shape is its one child's, not the compound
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

}  // namespace physics_detail

class PhysicsWorld final : public SceneSystem {
public:
    using ColliderRecord = physics_detail::ColliderRecord;
    using BodyRecord = physics_detail::BodyRecord;
    using JointRecord = physics_detail::JointRecord;
    using QueryFilter = physics_detail::QueryFilter;

    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of `scene` (made on first use); null without a scene.
    static PhysicsWorld* Of(Scene* scene);
    static PhysicsWorld* Active() { return Of(Scene::Active()); }

    void FixedStep() override;

    // Registration (components call these from OnEnable/OnDisable).
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderShapeChanged(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void JointChanged(Joint& j);
    void AddWheel(WheelCollider& w);
    void RemoveWheel(WheelCollider& w);

    // The body record of `rb`, built and in the world; null when `rb` is not simulated.
    BodyRecord* Body(const Rigidbody& rb);
    // The body's object was moved from outside: move the body there, keeping its velocities.
    void TeleportBody(BodyRecord& b);
    static ColliderRecord* Record(const Collider& c);
    static JointRecord* Record(const Joint& j);

    // Brings the worlds up to the scene: structure now, transforms now or once per frame.
    void Sync(bool transforms);
    void SyncForQuery();

    // Queries on the query world. Hits are sorted by distance.
    bool RayClosest(const btVector3& from, const btVector3& to, const QueryFilter& filter, RaycastHit& hit);
    void RayAll(const btVector3& from, const btVector3& to, const QueryFilter& filter,
                std::vector<RaycastHit>& hits);
    // Sweeps `shape` from `from` to `to` (rotation kept). `skipInitialOverlaps`
    // drops hits at the very start of the sweep.
    bool SweepClosest(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                      const QueryFilter& filter, RaycastHit& hit, bool skipInitialOverlaps);
    void SweepAll(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                  const QueryFilter& filter, std::vector<RaycastHit>& hits);
    // Colliders touching `shape` placed at `pose`.
    void Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
                 std::vector<Collider*>& out);
    struct Penetration {
        Vec3 normal;  // direction to move the shape out
        float depth;  // m
    };
    void Penetrations(btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
                      std::vector<Penetration>& out);

    btDiscreteDynamicsWorld& Dynamics() { return *dynamics_; }
    btCollisionWorld& Query() { return *query_; }

private:
    void RebuildBody(BodyRecord& b);
    void RemoveBodyFromWorld(BodyRecord& b);
    void RebuildShape(ColliderRecord& r);
    void AttachStatic(ColliderRecord& r);
    void DetachCollider(ColliderRecord& r);
    void PlaceQueryObject(ColliderRecord& r, const btTransform& pose);
    void BuildJoint(JointRecord& j);
    void DestroyJoint(JointRecord& j);
    void SyncStatic(ColliderRecord& r);
    void SyncBody(BodyRecord& b);
    void ApplySettings(BodyRecord& b);
    void UpdateFilters(BodyRecord& b);
    void StepWheels(float dt);
    void WriteBack();
    void PlaceBodyColliders(BodyRecord& b);
    void Notify();
    void NotifyTriggers();
    BodyRecord* FindOwnerBody(const Collider& c);
    ColliderRecord& AddColliderRecordOnly(Collider& c);
    void FreeCollider(ColliderRecord* r);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_, queryDispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_, queryBroadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btCollisionWorld> query_;
    std::unique_ptr<btOverlapFilterCallback> filter_, noPairs_;

    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<JointRecord>> joints_;
    std::vector<std::unique_ptr<physics_detail::WheelRecord>> wheels_;
    std::vector<ColliderRecord*> triggers_;
    std::vector<ColliderRecord*> orphans_;
    std::vector<ColliderRecord*>
        terrains_;  // static heightfields in the query world  // lost their body; re-homed at the next sync

    struct ContactKey {
        const void* a;
        const void* b;
        bool operator==(const ContactKey&) const = default;
    };
    struct ContactKeyHash {
        size_t operator()(const ContactKey& k) const {
            return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
        }
    };
    struct ContactState {
        Ref<Collider> a, b;
    };
    std::unordered_map<ContactKey, ContactState, ContactKeyHash> contacts_;

    int64_t lastQuerySyncFrame_ = -1;
    bool structureDirty_ = true;
    bool stepping_ = false;
};
