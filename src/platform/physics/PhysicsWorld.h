#pragma once
// Internal to the physics module (it includes Bullet): the scene's physics
// system. Game code uses Physics, Rigidbody, the colliders and joints.
//
// Two Bullet worlds per scene:
//   dynamics  bodies (one btRigidBody per Rigidbody, its colliders as a
//             compound shape), static colliders, joints; stepped each physics step.
//   query     one collision object per collider (triggers too), with filter
//             group 1 << layer, so casts and overlaps resolve each collider
//             and its own layer even inside a compound; a body of several
//             convex parts (a soldier) is one object, its compound, whose
//             parts casts resolve and filter one by one (BodyRecord::grouped).
// A collider's shape is shared by both.
//
// The physics step (FixedStep), in order:
//   1. sync      rebuild changed bodies, joints and shapes; follow transforms
//                that moved (ChangeCount); apply settings and kinematic moves
//   2. wheels    suspension and tyre forces of every wheel
//   3. step      Bullet steps one fixed step
//   4. write     moved bodies' poses to their transforms and the query world
//   5. notify    collision and trigger enter/stay/exit, delivered after all are found,
//                pairs in the order their colliders registered (never by address)
//
// Sources: PhysicsWorld.cpp (lifetime, sync, the step), PhysicsBodies.cpp
// (registration, shapes, bodies), PhysicsJoints.cpp, PhysicsWheels.cpp,
// PhysicsContacts.cpp (notifications), PhysicsQueries.cpp; the records are in
// PhysicsRecords.h.
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/RaycastHit.h"

class Rigidbody;
class Joint;
class WheelCollider;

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

    // Bodies of several convex parts enter the query world as one object (on by
    // default); casts and overlaps give the same answers either way. Read at each
    // body's build: tests turn it off to compare.
    static inline bool groupBodies = true;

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
    // Sweeps whose box spans at most this in x and z meet heightfields in closed form.
    static constexpr float MAX_CLOSED_FORM_FOOTPRINT = 8.0f;  // m
    bool SweepSphereTerrain(float radius, const btVector3& from, const btVector3& to,
                            const QueryFilter& filter, bool skipInitialOverlaps, float& fraction,
                            const ColliderRecord*& record, btVector3& point, btVector3& normal);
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
    using WheelRecord = physics_detail::WheelRecord;
    struct WheelContact;  // PhysicsWheels.cpp
    struct Tyre;

    // Registration and bodies (PhysicsBodies.cpp).
    ColliderRecord& AddColliderRecordOnly(Collider& c);
    void FreeCollider(ColliderRecord& r);
    void AddTrigger(ColliderRecord& r);
    BodyRecord* FindOwnerBody(const Collider& c);
    void RemoveBodyFromWorld(BodyRecord& b);
    void RebuildShape(ColliderRecord& r);
    void AttachStatic(ColliderRecord& r);
    void DetachCollider(ColliderRecord& r);
    void PlaceQueryObject(ColliderRecord& r, const btTransform& pose);
    void RemoveQueryObject(ColliderRecord& r);
    void ChooseQueryShape(BodyRecord& b);
    void PlaceGroupObject(BodyRecord& b, const btTransform& pose);
    void RebuildBody(BodyRecord& b);
    void ClaimColliders(BodyRecord& b);
    void MeasureShapes(BodyRecord& b);
    void PlaceRigidBody(BodyRecord& b);
    void ApplySettings(BodyRecord& b);
    void PlaceBodyColliders(BodyRecord& b);

    // Joints (PhysicsJoints.cpp).
    void BuildJoint(JointRecord& j);
    void DestroyJoint(JointRecord& j);

    // Sync and step (PhysicsWorld.cpp).
    void RehomeOrphans();
    void SyncStatic(ColliderRecord& r);
    void SyncBody(BodyRecord& b);
    bool FollowChildren(BodyRecord& b);
    void PrepareJoints();
    void ApplyMoves(BodyRecord& b, float dt);
    void RecordPreStepVelocities();
    void WriteBack();

    // Wheels (PhysicsWheels.cpp).
    void StepWheels(float dt);
    WheelContact CastWheel(WheelCollider& w);
    static void Suspend(WheelContact& c, float dt, std::vector<Tyre>& tyres);
    static float SpringForce(const WheelContact& c, float compression, float dt);
    bool WheelAtRest(const WheelCollider& w);
    static void SolveTyreFriction(std::vector<Tyre>& tyres);
    static float LongitudinalImpulse(Tyre& t, const WheelCollider& w, float vLong, float mLong);
    static void ReportTyre(const Tyre& t);

    // Contacts and triggers (PhysicsContacts.cpp).
    void Notify();
    void NotifyTriggers();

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
    std::vector<std::unique_ptr<WheelRecord>> wheels_;
    std::vector<ColliderRecord*> triggers_;  // in registration order (seq)
    std::vector<ColliderRecord*> orphans_;   // lost their body; re-homed at the next sync
    std::vector<ColliderRecord*> terrains_;  // static heightfields in the query world
    uint64_t nextSeq_ = 1;                   // ColliderRecord::seq of the next record

    // Colliders touching at the last step, in registration order.
    struct ContactState {
        Ref<Collider> a, b;
    };
    std::map<physics_detail::ContactKey, ContactState> contacts_;

    int64_t lastQuerySyncFrame_ = -1;
    bool stepping_ = false;  // the sync at the start of a physics step
    bool structureDirty_ = true;
};
