// The physics world's lifetime, its sync with the scene and the physics step.
// Registration and bodies are in PhysicsBodies.cpp, joints in PhysicsJoints.cpp,
// wheels in PhysicsWheels.cpp, notifications in PhysicsContacts.cpp, queries in
// PhysicsQueries.cpp.
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <LinearMath/btTransformUtil.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Joint.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeBuilder.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/terrain/Terrain.h"

using namespace physics_detail;

// ---- construction ----------------------------------------------------------

namespace {

// Layer collision between two shapes of compound children (or a child and a
// plain shape); each collider's shape carries its layer in its user index.
bool ShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    int la = a->getUserIndex(), lb = b->getUserIndex();
    if (la < 0 || lb < 0) return true;
    return LayerMatrix::Collides(la, lb);
}

// Broadphase filter: layer bits of everything in an object against what it collides with.
// Static and kinematic objects never pair with each other.
struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
    }
};

// The query world answers queries only; its broadphase keeps no pairs.
struct NoPairs : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return false; }
};

struct HooksInstaller {
    HooksInstaller() {
        gCompoundChildShapePairCallback = &ShapesCollide;
        gCompoundCompoundChildShapePairCallback = &ShapesCollide;
    }
};

}  // namespace

PhysicsWorld::PhysicsWorld() {
    static HooksInstaller hooks;
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    queryDispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    // The query world never looks for pairs, so a moved collider only updates
    // its leaf: without deferring, each move would search the whole tree for
    // pairs the filter then drops (a hit box of every soldier, every step).
    auto queryBroadphase = std::make_unique<btDbvtBroadphase>();
    queryBroadphase->m_deferedcollide = true;
    queryBroadphase_ = std::move(queryBroadphase);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    dynamics_->setGravity(ToBt(LayerMatrix::Gravity()));
    // Static colliders that move update their own bounds (SyncStatic); the step
    // leaves the thousands that never move alone.
    dynamics_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<LayerFilter>();
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    query_ =
        std::make_unique<btCollisionWorld>(queryDispatcher_.get(), queryBroadphase_.get(), config_.get());
    noPairs_ = std::make_unique<NoPairs>();
    query_->getPairCache()->setOverlapFilterCallback(noPairs_.get());
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& j : joints_) {
        DestroyJoint(*j);
        j->joint->handle_.record = nullptr;
    }
    for (auto& b : bodies_) {
        RemoveBodyFromWorld(*b);
        b->rb->handle_.record = nullptr;
    }
    for (auto& c : colliders_) {
        DetachCollider(*c);
        c->collider->handle_.record = nullptr;
    }
    for (auto& w : wheels_) w->wheel->handle_.record = nullptr;
    joints_.clear();
    bodies_.clear();
    colliders_.clear();
}

PhysicsWorld* PhysicsWorld::Of(Scene* scene) {
    return scene ? &scene->System<PhysicsWorld>() : nullptr;
}

ColliderRecord* PhysicsWorld::Record(const Collider& c) {
    return static_cast<ColliderRecord*>(c.handle_.record);
}
JointRecord* PhysicsWorld::Record(const Joint& j) {
    return static_cast<JointRecord*>(j.handle_.record);
}

// ---- sync ------------------------------------------------------------------

void PhysicsWorld::Sync(bool transforms) {
    if (structureDirty_) {
        structureDirty_ = false;
        RehomeOrphans();
        for (size_t i = 0; i < bodies_.size(); ++i)
            if (bodies_[i]->dirty || !bodies_[i]->body) RebuildBody(*bodies_[i]);
        for (auto& j : joints_)
            if (j->dirty) BuildJoint(*j);
    }
    if (!transforms) return;
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (!colliders_[i]->body) SyncStatic(*colliders_[i]);
    for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i]);
    // Bodies rebuilt during the pass may have left joints to rebuild.
    for (auto& j : joints_)
        if (j->dirty) BuildJoint(*j);
}

void PhysicsWorld::SyncForQuery() {
    if (Time::frameCount != lastQuerySyncFrame_) {
        lastQuerySyncFrame_ = Time::frameCount;
        Sync(true);
    } else if (structureDirty_) {
        Sync(false);
    }
}

// Colliders whose body went away: an outer body or static now.
void PhysicsWorld::RehomeOrphans() {
    std::vector<ColliderRecord*> orphans;
    orphans.swap(orphans_);
    for (ColliderRecord* r : orphans) {
        if (r->body) continue;
        if (BodyRecord* owner = FindOwnerBody(*r->collider)) {
            r->body = owner;
            owner->dirty = true;
        } else {
            r->shapeDirty = true;
            AttachStatic(*r);
        }
    }
}

void PhysicsWorld::SyncStatic(ColliderRecord& r) {
    Collider& c = *r.collider;
    Transform& t = c.transform();
    bool moved = t.ChangeCount() != r.seenChange;
    bool changed = r.layer != c.object().Layer() || r.trigger != c.isTrigger || r.shapeDirty;
    if (r.isTerrain && !changed) {
        Terrain* terrain = static_cast<TerrainCollider&>(c).GetTerrain();
        changed = terrain && terrain->Revision() != r.terrainRevision;
    }
    if (!moved && !changed) return;
    Vec3 scale = SafeScale(t.LossyScale());
    if (changed || ScaleChanged(scale, r.scale)) {
        DetachCollider(r);
        r.shapeDirty = true;
        AttachStatic(r);
        return;
    }
    r.seenChange = t.ChangeCount();
    btTransform pose;
    if (!ShapeBuilder::FixedWorldPose(r, pose)) pose = ToBt(t.TransformPoint(c.center), t.Rotation());
    if (r.staticObject) {
        r.staticObject->setWorldTransform(pose);
        dynamics_->updateSingleAabb(r.staticObject.get());
    }
    PlaceQueryObject(r, pose);
}

void PhysicsWorld::SyncBody(BodyRecord& b) {
    if (b.rb->isKinematic != b.kinematic) b.dirty = true;
    const bool compoundChanged = !b.dirty && FollowChildren(b);
    if (b.dirty) {
        RebuildBody(b);
        return;
    }
    if (compoundChanged) {
        b.compound->recalculateLocalAabb();
        dynamics_->updateSingleAabb(b.body.get());
    }
    if (b.rb->transform().ChangeCount() != b.seenChange) TeleportBody(b);
    ApplySettings(b);
    // A kinematic body moved by this step is placed once, after it (WriteBack).
    const bool placedAfterStep = stepping_ && b.kinematic && (b.hasMovePosition || b.hasMoveRotation);
    if (b.collidersStale && !placedAfterStep) PlaceBodyColliders(b);
}

// Follows the body's colliders that moved against it. Marks the body dirty (and
// stops) when one needs a rebuild instead: a new layer, kind or size, or a move
// of the body's direct shape. True when a compound child moved.
bool PhysicsWorld::FollowChildren(BodyRecord& b) {
    const Transform& bodyT = b.rb->transform();
    // Nothing below the body moved against it (a body that only walks, or a
    // soldier whose bones are held still): its colliders keep their places.
    // (A scaled body rescales its colliders: that is followed below, collider by collider.)
    const Vec3 scale = bodyT.LossyScale();
    const bool stillBelow = bodyT.DescendantChangeCount() == b.seenDescendantChange && scale == b.seenScale;
    b.seenDescendantChange = bodyT.DescendantChangeCount();
    b.seenScale = scale;
    bool compoundChanged = false;
    for (auto* list : {&b.children, &b.triggers})
        for (ColliderRecord* r : *list) {
            Collider& c = *r->collider;
            if (r->layer != c.object().Layer() || r->trigger != c.isTrigger || r->shapeDirty) {
                b.dirty = true;
                return compoundChanged;
            }
            const Transform& t = c.transform();
            if (stillBelow) {
                r->seenChange = t.ChangeCount();
                continue;
            }
            if (t.ChangeCount() == r->seenChange) continue;
            if (ScaleChanged(SafeScale(t.LossyScale()), r->scale)) {
                b.dirty = true;
                return compoundChanged;
            }
            RelativePose(bodyT, c, r->localToObject, r->rotationToObject);
            r->seenChange = t.ChangeCount();
            btTransform local = ComOffset(b.com).inverse() * ToBt(r->localToObject, r->rotationToObject);
            if (!Differs(local, r->local)) continue;
            r->local = local;
            if (!r->trigger) {
                if (b.direct) {
                    b.dirty = true;
                    return compoundChanged;
                }
                b.compound->updateChildTransform(r->childIndex, local, false);
                compoundChanged = true;
            }
            b.collidersStale = true;
        }
    return compoundChanged;
}

void PhysicsWorld::TeleportBody(BodyRecord& b) {
    Transform& t = b.rb->transform();
    btTransform pose = ObjectPose(t) * ComOffset(b.com);
    b.seenChange = t.ChangeCount();
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    if (!b.kinematic) b.body->activate(true);
    if (b.inWorld) dynamics_->updateSingleAabb(b.body.get());
    b.collidersStale = true;
}

// ---- the step --------------------------------------------------------------

void PhysicsWorld::FixedStep() {
    const float dt = Time::fixedDeltaTime;
    if (dt <= 0.0f) return;
    // 1. Sync: the scene's changes, then this step's joint drives and body moves.
    {
        StepTimer timer("physics.sync");
        stepping_ = true;
        Sync(true);
        stepping_ = false;
        dynamics_->setGravity(ToBt(LayerMatrix::Gravity()));
        PrepareJoints();
        for (auto& b : bodies_) ApplyMoves(*b, dt);
    }
    // 2. Wheels.
    {
        StepTimer timer("physics.wheels");
        StepWheels(dt);
        RecordPreStepVelocities();
    }
    // 3. Step.
    {
        StepTimer timer("physics.bullet");
        dynamics_->stepSimulation(dt, 0, dt);
    }
    // 4. Write back.
    {
        StepTimer timer("physics.write");
        WriteBack();
    }
    // 5. Notify.
    StepTimer timer("physics.notify");
    Notify();
    NotifyTriggers();
}

namespace {

// Where the requested MovePosition/MoveRotation puts the body's centre of mass
// (what was not requested stays).
btTransform MoveTarget(const BodyRecord& b) {
    btTransform object = b.body->getWorldTransform() * ComOffset(b.com).inverse();
    btTransform target(b.hasMoveRotation ? ToBt(b.moveRotation) : object.getRotation(),
                       b.hasMovePosition ? ToBt(b.movePosition) : object.getOrigin());
    return target * ComOffset(b.com);
}

}  // namespace

// The moves and angular acceleration requested since the last step. A kinematic
// body goes to its target (with the velocity that takes it there); a dynamic one
// is placed there and keeps its velocity, capped at maxAngularVelocity.
void PhysicsWorld::ApplyMoves(BodyRecord& b, float dt) {
    btRigidBody& body = *b.body;
    const bool move = b.hasMovePosition || b.hasMoveRotation;
    if (b.kinematic) {
        btVector3 lin(0, 0, 0), ang(0, 0, 0);
        if (move) {
            btTransform target = MoveTarget(b);
            btTransformUtil::calculateVelocity(body.getWorldTransform(), target, dt, lin, ang);
            // Bullet derives the kinematic velocity from the interpolation pose (the old one) to this.
            body.setWorldTransform(target);
            b.kinematicMoved = true;
        }
        b.kinematicVelocity = ToVec(lin);
        b.kinematicAngularVelocity = ToVec(ang);
    } else {
        if (move) {
            body.setWorldTransform(MoveTarget(b));
            body.activate(true);
        }
        if (math::SqrLength(b.angularAcceleration) > 0) {
            body.setAngularVelocity(body.getAngularVelocity() + ToBt(b.angularAcceleration * dt));
            body.activate(true);
        }
        float limit = b.rb->maxAngularVelocity;
        btVector3 w = body.getAngularVelocity();
        if (limit >= 0 && w.length2() > limit * limit) body.setAngularVelocity(w * (limit / w.length()));
    }
    b.hasMovePosition = b.hasMoveRotation = false;
    b.angularAcceleration = Vec3(0);
}

// Velocities before the step, for the collision reports' impact speeds.
void PhysicsWorld::RecordPreStepVelocities() {
    for (auto& b : bodies_) {
        b->preLinear = b->body->getLinearVelocity();
        b->preAngular = b->body->getAngularVelocity();
    }
}

namespace {

// Brings the transform's cached world pose up to date. Only a clean transform
// counts its next change: one left stale by our own write would absorb a move
// the game makes next, and ChangeCount would not show it.
void ResolveWorldPose(const Transform& t) {
    (void)t.Position();
}

}  // namespace

void PhysicsWorld::WriteBack() {
    // Bodies nested in the hierarchy (ragdoll bones) are written parents first:
    // writing a parent moves its children's transforms, and each child then gets
    // its own world pose. Change counts are read after all writes.
    std::vector<std::pair<int, BodyRecord*>> moved;
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        bool active = b.kinematic ? b.kinematicMoved : b.body->isActive();
        b.kinematicMoved = false;
        if (!active) continue;
        int depth = 0;
        for (const Transform* t = b.rb->transform().Parent(); t; t = t->Parent()) ++depth;
        moved.emplace_back(depth, &b);
    }
    std::stable_sort(moved.begin(), moved.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [depth, b] : moved) {
        btTransform object = b->body->getWorldTransform() * ComOffset(b->com).inverse();
        b->rb->transform().SetPositionAndRotation(ToVec(object.getOrigin()), ToQuat(object.getRotation()));
    }
    for (auto& [depth, b] : moved) {
        Transform& t = b->rb->transform();
        ResolveWorldPose(t);
        b->seenChange = t.ChangeCount();
        PlaceBodyColliders(*b);
    }
}
