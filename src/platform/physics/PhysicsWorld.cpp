#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeBuilder.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/terrain/Terrain.h"

using namespace physics_detail;

namespace {

constexpr int KIND_BODY = 1;
constexpr int KIND_STATIC = 2;
constexpr float SLEEP_LINEAR_SPEED = 0.15f;  // m/s under which a body may fall asleep
constexpr float SLEEP_ANGULAR_SPEED = 0.6f;  // rad/s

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

// Bullet damping is a fraction lost per second; drag here is Unity-like: a
// step multiplies velocity by 1 / (1 + drag · dt).
float DampingFromDrag(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    float perStep = 1.0f / (1.0f + drag * dt);
    return math::Clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

Vec3 SafeScale(const Vec3& s) {
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// Scales read back from rotating parents carry rounding noise; only a real
// change of size may rebuild a shape.
bool ScaleChanged(const Vec3& a, const Vec3& b) {
    const Vec3 d = glm::abs(a - b);
    const float tolerance = 1e-4f * std::max({1.0f, b.x, b.y, b.z});
    return d.x > tolerance || d.y > tolerance || d.z > tolerance;
}

bool Differs(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() > 1e-10f ||
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) > 1e-7f;
}

}  // namespace

// ---- construction ----------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
    static HooksInstaller hooks;
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    queryDispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    queryBroadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    dynamics_->setGravity(physics_detail::ToBt(LayerMatrix::Gravity()));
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

// ---- helpers ---------------------------------------------------------------

namespace {

// Whether a component takes part in the simulation now (being destroyed counts as not).
bool Live(const Component& c) {
    return c.IsActiveAndEnabled() && !c.object().IsDestroying();
}

btTransform ObjectPose(const Transform& t) {
    return ToBt(t.Position(), t.Rotation());
}

btTransform ComOffset(const Vec3& com) {
    return btTransform(btQuaternion::getIdentity(), ToBt(com));
}

// Pose of a collider's shape relative to the body object (position in metres, including scale).
void RelativePose(const Transform& bodyT, const Collider& c, Vec3& position, Quat& rotation) {
    Quat inv = glm::inverse(bodyT.Rotation());
    position = inv * (c.transform().TransformPoint(c.center) - bodyT.Position());
    rotation = glm::normalize(inv * c.transform().Rotation());
}

bool IsTerrainCollider(const Collider& c);

}  // namespace

namespace {
bool IsTerrainCollider(const Collider& c) {
    return dynamic_cast<const TerrainCollider*>(&c) != nullptr;
}
}  // namespace

// ---- registration ----------------------------------------------------------

BodyRecord* PhysicsWorld::FindOwnerBody(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->Parent()) {
        Rigidbody* rb = t->object().GetComponent<Rigidbody>();
        if (rb && Live(*rb)) {
            if (!rb->handle_.record) AddBody(*rb);
            return static_cast<BodyRecord*>(rb->handle_.record);
        }
    }
    return nullptr;
}

ColliderRecord& PhysicsWorld::AddColliderRecordOnly(Collider& c) {
    auto rec = std::make_unique<ColliderRecord>();
    ColliderRecord& r = *rec;
    r.collider = &c;
    r.ref = Ref<Collider>(&c);
    r.slot = colliders_.size();
    r.layer = c.object().Layer();
    r.trigger = c.isTrigger;
    r.isTerrain = IsTerrainCollider(c);
    c.handle_.record = &r;
    colliders_.push_back(std::move(rec));
    if (r.trigger) triggers_.push_back(&r);
    return r;
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.handle_.record) return;
    ColliderRecord& r = AddColliderRecordOnly(c);
    if (BodyRecord* owner = FindOwnerBody(c)) {
        r.body = owner;
        owner->dirty = true;
        structureDirty_ = true;
    } else {
        AttachStatic(r);
    }
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderRecord* r = Record(c);
    if (!r) return;
    if (BodyRecord* b = r->body) {
        auto drop = [&](std::vector<ColliderRecord*>& list) { std::erase(list, r); };
        if (!r->trigger && b->compound && r->childIndex >= 0 && r->shape) {
            // The body must not outlive the shape: take it out now, rebuild later.
            b->compound->removeChildShape(r->shape.get());
            if (b->direct && b->body) {
                b->body->setCollisionShape(b->compound.get());
                b->direct = false;
            }
        }
        drop(b->children);
        drop(b->triggers);
        for (size_t i = 0; i < b->children.size(); ++i) b->children[i]->childIndex = -1;
        b->dirty = true;
        structureDirty_ = true;
        if (b->body && b->inWorld)
            dynamics_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
                b->body->getBroadphaseHandle(), dispatcher_.get());
    }
    std::erase(orphans_, r);
    FreeCollider(r);
}

void PhysicsWorld::FreeCollider(ColliderRecord* r) {
    DetachCollider(*r);
    std::erase(triggers_, r);
    for (auto it = contacts_.begin(); it != contacts_.end();)
        it = (it->first.a == r->collider || it->first.b == r->collider) ? contacts_.erase(it) : std::next(it);
    r->collider->handle_.record = nullptr;
    size_t slot = r->slot;
    if (slot + 1 != colliders_.size()) {
        colliders_[slot] = std::move(colliders_.back());
        colliders_[slot]->slot = slot;
    }
    colliders_.pop_back();
}

void PhysicsWorld::ColliderShapeChanged(Collider& c) {
    ColliderRecord* r = Record(c);
    if (!r) return;
    r->shapeDirty = true;
    if (r->body) {
        r->body->dirty = true;
        structureDirty_ = true;
    } else {
        DetachCollider(*r);
        AttachStatic(*r);
    }
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.handle_.record) return;
    auto rec = std::make_unique<BodyRecord>();
    rec->rb = &rb;
    rec->ref = Ref<Rigidbody>(&rb);
    rec->slot = bodies_.size();
    rb.handle_.record = rec.get();
    bodies_.push_back(std::move(rec));
    structureDirty_ = true;
    // Colliders already static below this body move into it at its build.
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    auto* b = static_cast<BodyRecord*>(rb.handle_.record);
    if (!b) return;
    if (b->body) {
        rb.pending_.velocity = ToVec(b->body->getLinearVelocity());
        rb.pending_.angularVelocity = ToVec(b->body->getAngularVelocity());
    }
    std::vector<JointRecord*> joints = b->joints;
    for (JointRecord* j : joints) {
        DestroyJoint(*j);
        if (j->own == b) j->own = nullptr;
        if (j->connected == b) j->connected = nullptr;
        j->dirty = true;
    }
    RemoveBodyFromWorld(*b);
    // Its colliders find a new home (an outer body, or static) at the next sync.
    // All of them: one added since the body's last build is not in its lists yet.
    for (auto& owned : colliders_) {
        ColliderRecord* r = owned.get();
        if (r->body != b) continue;
        DetachCollider(*r);
        r->body = nullptr;
        r->childIndex = -1;
        if (std::find(orphans_.begin(), orphans_.end(), r) == orphans_.end()) orphans_.push_back(r);
    }
    structureDirty_ = true;
    rb.handle_.record = nullptr;
    size_t slot = b->slot;
    if (slot + 1 != bodies_.size()) {
        bodies_[slot] = std::move(bodies_.back());
        bodies_[slot]->slot = slot;
    }
    bodies_.pop_back();
}

void PhysicsWorld::RemoveBodyFromWorld(BodyRecord& b) {
    if (b.body && b.inWorld) dynamics_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::DetachCollider(ColliderRecord& r) {
    if (r.isTerrain) std::erase(terrains_, &r);
    if (r.staticObject) {
        dynamics_->removeCollisionObject(r.staticObject.get());
        r.staticObject.reset();
    }
    if (r.queryObject) {
        if (r.inQueryWorld) query_->removeCollisionObject(r.queryObject.get());
        r.queryObject.reset();
        r.inQueryWorld = false;
    }
}

void PhysicsWorld::RebuildShape(ColliderRecord& r) {
    r.layer = r.collider->object().Layer();
    if (r.trigger != r.collider->isTrigger) {
        r.trigger = r.collider->isTrigger;
        std::erase(triggers_, &r);
        if (r.trigger) triggers_.push_back(&r);
    }
    bool forceConvex = r.body && !r.body->rb->isKinematic;
    if (!ShapeBuilder::Build(r, forceConvex)) r.shape.reset();
    r.shapeDirty = false;
}

void PhysicsWorld::PlaceQueryObject(ColliderRecord& r, const btTransform& pose) {
    if (!r.shape) return;
    if (!r.queryObject || r.queryObject->getCollisionShape() != r.shape.get()) {
        if (r.queryObject && r.inQueryWorld) query_->removeCollisionObject(r.queryObject.get());
        r.queryObject = std::make_unique<btCollisionObject>();
        r.queryObject->setCollisionShape(r.shape.get());
        r.queryObject->setUserPointer(&r);
        r.queryObject->setWorldTransform(pose);
        query_->addCollisionObject(r.queryObject.get(), Layers::Mask(r.layer), -1);
        r.inQueryWorld = true;
        return;
    }
    r.queryObject->setWorldTransform(pose);
    query_->updateSingleAabb(r.queryObject.get());
}

void PhysicsWorld::AttachStatic(ColliderRecord& r) {
    Transform& t = r.collider->transform();
    r.scale = SafeScale(t.LossyScale());
    btTransform pose;
    if (!ShapeBuilder::FixedWorldPose(r, pose))
        pose = ToBt(t.TransformPoint(r.collider->center), t.Rotation());
    r.seenChange = t.ChangeCount();
    RebuildShape(r);
    if (!r.shape) return;
    if (!r.trigger) {
        r.staticObject = std::make_unique<btCollisionObject>();
        r.staticObject->setCollisionShape(r.shape.get());
        r.staticObject->setUserPointer(&r);
        r.staticObject->setUserIndex(KIND_STATIC);
        r.staticObject->setWorldTransform(pose);
        r.staticObject->setFriction(r.collider->material.friction);
        r.staticObject->setRestitution(r.collider->material.bounciness);
        // Asleep, so the step never recomputes its bounds; SyncStatic does when it moves.
        r.staticObject->setActivationState(ISLAND_SLEEPING);
        dynamics_->addCollisionObject(r.staticObject.get(), Layers::Mask(r.layer),
                                      LayerMatrix::Mask(r.layer));
    }
    PlaceQueryObject(r, pose);
    if (r.isTerrain) terrains_.push_back(&r);
}

// ---- bodies ----------------------------------------------------------------

namespace {

// Colliders that belong to the body at `root`: its object and descendants,
// stopping at objects with a Rigidbody of their own.
void GatherColliders(Object& o, const Rigidbody& owner, std::vector<Collider*>& out) {
    for (const auto& c : o.Components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && Live(*col)) out.push_back(col);
    for (Transform* child : o.transform().Children()) {
        Object& co = child->object();
        Rigidbody* nested = co.GetComponent<Rigidbody>();
        if (nested && nested != &owner && Live(*nested)) continue;
        GatherColliders(co, owner, out);
    }
}

}  // namespace

void PhysicsWorld::RebuildBody(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    Transform& bodyT = rb.transform();
    RemoveBodyFromWorld(b);

    // 1. Claim the colliders in the body's subtree.
    std::vector<Collider*> found;
    GatherColliders(rb.object(), rb, found);
    std::vector<ColliderRecord*> previous = b.children;
    previous.insert(previous.end(), b.triggers.begin(), b.triggers.end());
    b.children.clear();
    b.triggers.clear();
    for (Collider* c : found) {
        if (!c->handle_.record) {
            AddColliderRecordOnly(*c);
        }
        ColliderRecord& r = *Record(*c);
        if (r.body && r.body != &b) {
            BodyRecord& other = *r.body;
            std::erase(other.children, &r);
            std::erase(other.triggers, &r);
            other.dirty = true;
        }
        if (!r.body) DetachCollider(r);
        std::erase(orphans_, &r);
        r.body = &b;
        (c->isTrigger ? b.triggers : b.children).push_back(&r);
    }
    for (ColliderRecord* r : previous)
        if (r->body == &b && std::find(found.begin(), found.end(), r->collider) == found.end()) {
            DetachCollider(*r);
            r->body = nullptr;
            orphans_.push_back(r);
        }

    // 2. Shapes and their poses relative to the body object.
    float totalVolume = 0;
    Vec3 weighted(0);
    for (auto* list : {&b.children, &b.triggers})
        for (ColliderRecord* r : *list) {
            Transform& t = r->collider->transform();
            Vec3 scale = SafeScale(t.LossyScale());
            if (r->shapeDirty || ScaleChanged(scale, r->scale) || r->layer != r->collider->object().Layer() ||
                r->trigger != r->collider->isTrigger) {
                r->scale = scale;
                DetachCollider(*r);
                RebuildShape(*r);
            }
            RelativePose(bodyT, *r->collider, r->localToObject, r->rotationToObject);
            r->seenChange = t.ChangeCount();
            if (r->shape && !r->trigger) {
                totalVolume += r->volume;
                weighted += r->localToObject * r->volume;
            }
        }
    std::erase_if(b.children, [](ColliderRecord* r) { return !r->shape; });
    b.com = rb.customCenterOfMass_ ? rb.centerOfMass_ : (totalVolume > 0 ? weighted / totalVolume : Vec3(0));

    // 3. The compound, in children order.
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    btTransform toCom = ComOffset(b.com).inverse();
    float inner = 1e30f;
    b.layerBits = 0;
    b.maskBits = 0;
    for (size_t i = 0; i < b.children.size(); ++i) {
        ColliderRecord& r = *b.children[i];
        r.local = toCom * ToBt(r.localToObject, r.rotationToObject);
        r.childIndex = static_cast<int>(i);
        b.compound->addChildShape(r.local, r.shape.get());
        inner = std::min(inner, r.innerRadius);
        b.layerBits |= Layers::Mask(r.layer);
        b.maskBits |= LayerMatrix::Mask(r.layer);
    }
    for (ColliderRecord* r : b.triggers) r->local = toCom * ToBt(r->localToObject, r->rotationToObject);
    if (b.children.empty()) {
        int layer = rb.object().Layer();
        b.layerBits = Layers::Mask(layer);
        b.maskBits = LayerMatrix::Mask(layer);
    }

    // A lone convex shape at the centre of mass is the body's shape itself:
    // Bullet's swept (continuous) collision works only for convex bodies.
    b.direct = b.children.size() == 1 && b.children[0]->shape->isConvex() &&
               !Differs(b.children[0]->local, btTransform::getIdentity());
    btCollisionShape* bodyShape = b.direct ? b.children[0]->shape.get() : b.compound.get();

    // 4. The rigid body itself (kept across rebuilds, so joints stay valid).
    btTransform pose = ObjectPose(bodyT) * ComOffset(b.com);
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, bodyShape);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(KIND_BODY);
        b.body->setLinearVelocity(ToBt(rb.pending_.velocity));
        b.body->setAngularVelocity(ToBt(rb.pending_.angularVelocity));
        // Slow drift sleeps, as an energy threshold would judge it: a lying
        // limb turning a fraction of a radian a second carries next to nothing.
        b.body->setSleepingThresholds(SLEEP_LINEAR_SPEED, SLEEP_ANGULAR_SPEED);
    } else {
        b.body->setCollisionShape(bodyShape);
    }
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.seenChange = bodyT.ChangeCount();
    if (!b.children.empty()) {
        const PhysicMaterial& m = b.children.front()->collider->material;
        b.body->setFriction(m.friction);
        b.body->setRestitution(m.bounciness);
    }
    b.ccdRadius = inner < 1e29f ? inner : 0.0f;
    // Re-apply every setting.
    b.mass = -1;
    b.drag = -1;
    b.continuous = !rb.continuous;
    ApplySettings(b);
    dynamics_->addRigidBody(b.body.get(), b.layerBits, b.maskBits);
    b.inWorld = true;
    PlaceBodyColliders(b);
    for (JointRecord* j : b.joints) j->dirty = true;
    b.dirty = false;
}

void PhysicsWorld::ApplySettings(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    float dt = Time::fixedDeltaTime;
    bool kinematicNow = rb.isKinematic;
    if (kinematicNow != b.kinematic || rb.mass != b.mass) {
        b.kinematic = kinematicNow;
        b.mass = rb.mass;
        if (kinematicNow) {
            body.setMassProps(0.0f, btVector3(0, 0, 0));
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setActivationState(DISABLE_DEACTIVATION);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            float mass = std::max(rb.mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            if (b.direct)
                b.children[0]->shape->calculateLocalInertia(mass, inertia);
            else if (b.compound->getNumChildShapes() > 0)
                b.compound->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.0625f);
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(mass, inertia);
            body.updateInertiaTensor();
            if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        b.gravity = !rb.useGravity;  // force the gravity update below
        b.freezeRotation = !rb.freezeRotation;
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        body.setDamping(DampingFromDrag(rb.drag, dt), DampingFromDrag(rb.angularDrag, dt));
    }
    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        if (rb.useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(dynamics_->getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }
    if (rb.freezeRotation != b.freezeRotation) {
        b.freezeRotation = rb.freezeRotation;
        body.setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
        if (rb.freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (rb.continuous != b.continuous) {
        b.continuous = rb.continuous;
        body.setCcdMotionThreshold(rb.continuous && b.ccdRadius > 0 ? 0.5f * b.ccdRadius : 0.0f);
        body.setCcdSweptSphereRadius(rb.continuous ? 0.8f * b.ccdRadius : 0.0f);
    }
}

void PhysicsWorld::PlaceBodyColliders(BodyRecord& b) {
    const btTransform& pose = b.body->getWorldTransform();
    for (ColliderRecord* r : b.children) PlaceQueryObject(*r, pose * r->local);
    for (ColliderRecord* r : b.triggers) PlaceQueryObject(*r, pose * r->local);
    b.collidersStale = false;
}

PhysicsWorld::BodyRecord* PhysicsWorld::Body(const Rigidbody& rb) {
    auto* b = static_cast<BodyRecord*>(rb.handle_.record);
    if (!b) return nullptr;
    if (b->dirty || !b->body) RebuildBody(*b);
    return b;
}

// ---- joints ----------------------------------------------------------------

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
    size_t slot = r->slot;
    if (slot + 1 != joints_.size()) {
        joints_[slot] = std::move(joints_.back());
        joints_[slot]->slot = slot;
    }
    joints_.pop_back();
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

// Wakes the joined bodies when a joint's drive settings changed: a body that
// fell asleep at rest would otherwise never see a new target.
void WakeOnDriveChange(JointRecord& j, std::vector<float> settings) {
    if (settings == j.driveSeen) return;
    j.driveSeen = std::move(settings);
    if (j.own && j.own->body) j.own->body->activate(true);
    if (j.connected && j.connected->body) j.connected->body->activate(true);
}

// Drive targets and springs, re-applied every step (the ragdoll moves its targets each frame).
void ApplyDrives(JointRecord& j) {
    btGeneric6DofSpring2Constraint& c = *j.constraint;
    if (auto* cj = dynamic_cast<ConfigurableJoint*>(j.joint)) {
        const Quat& t = cj->targetRotation;
        WakeOnDriveChange(j,
                          {cj->slerpDrive.positionSpring, cj->slerpDrive.positionDamper, t.x, t.y, t.z, t.w});
    } else if (auto* hj = dynamic_cast<HingeJoint*>(j.joint)) {
        WakeOnDriveChange(
            j, {hj->useLimits ? 1.0f : 0.0f, hj->limits.min, hj->limits.max, hj->useSpring ? 1.0f : 0.0f,
                hj->spring.spring, hj->spring.damper, hj->spring.targetPosition, hj->useMotor ? 1.0f : 0.0f,
                hj->motor.targetVelocity, hj->motor.force});
    }
    if (auto* cj = dynamic_cast<ConfigurableJoint*>(j.joint)) {
        bool drive = cj->slerpDrive.positionSpring > 0 || cj->slerpDrive.positionDamper > 0;
        btVector3 euler(0, 0, 0);
        if (drive) {
            // The joint drives the relative frame rotation to targetRotation⁻¹.
            btMatrix3x3 m(ToBt(glm::inverse(cj->targetRotation)));
            btGeneric6DofSpring2Constraint::matrixToEulerXYZ(m, euler);
        }
        ConfigurableJoint::Motion motions[3] = {cj->angularXMotion, cj->angularYMotion, cj->angularZMotion};
        for (int i = 0; i < 3; ++i) {
            bool on = drive && motions[i] != ConfigurableJoint::Motion::Locked;
            c.enableSpring(3 + i, on);
            if (!on) continue;
            c.setStiffness(3 + i, cj->slerpDrive.positionSpring);
            c.setDamping(3 + i, cj->slerpDrive.positionDamper);
            c.setEquilibriumPoint(3 + i, euler[i]);
        }
    } else if (auto* hj = dynamic_cast<HingeJoint*>(j.joint)) {
        if (hj->useLimits)
            c.setLimit(3, hj->limits.min * math::DEG2RAD, hj->limits.max * math::DEG2RAD);
        else
            c.setLimit(3, 1, -1);
        c.enableSpring(3, hj->useSpring);
        if (hj->useSpring) {
            c.setStiffness(3, hj->spring.spring);
            c.setDamping(3, hj->spring.damper);
            c.setEquilibriumPoint(3, hj->spring.targetPosition * math::DEG2RAD);
        }
        c.enableMotor(3, hj->useMotor);
        if (hj->useMotor) {
            c.setTargetVelocity(3, hj->motor.targetVelocity * math::DEG2RAD);
            c.setMaxMotorForce(3, hj->motor.force);
        }
    }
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
    btGeneric6DofSpring2Constraint& c = *j.constraint;
    if (auto* cj = dynamic_cast<ConfigurableJoint*>(&joint)) {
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
    ApplyDrives(j);
    dynamics_->addConstraint(&c, !joint.enableCollision);
    own->body->activate(true);
    j.own = own;
    j.connected = conn;
    own->joints.push_back(&j);
    if (conn) conn->joints.push_back(&j);
}

// ---- sync ------------------------------------------------------------------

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
    Rigidbody& rb = *b.rb;
    if (rb.isKinematic != b.kinematic) b.dirty = true;
    // Children that moved against the body, changed layer or size.
    Transform& bodyT = rb.transform();
    bool compoundChanged = false;
    for (auto* list : {&b.children, &b.triggers}) {
        if (b.dirty) break;
        for (ColliderRecord* r : *list) {
            Collider& c = *r->collider;
            if (r->layer != c.object().Layer() || r->trigger != c.isTrigger || r->shapeDirty) {
                b.dirty = true;
                break;
            }
            Transform& t = c.transform();
            if (t.ChangeCount() == r->seenChange) continue;
            if (ScaleChanged(SafeScale(t.LossyScale()), r->scale)) {
                b.dirty = true;
                break;
            }
            RelativePose(bodyT, c, r->localToObject, r->rotationToObject);
            r->seenChange = t.ChangeCount();
            btTransform local = ComOffset(b.com).inverse() * ToBt(r->localToObject, r->rotationToObject);
            if (!Differs(local, r->local)) continue;
            r->local = local;
            if (!r->trigger) {
                if (b.direct) {
                    b.dirty = true;
                    break;
                }
                b.compound->updateChildTransform(r->childIndex, local, false);
                compoundChanged = true;
            }
            b.collidersStale = true;
        }
    }
    if (b.dirty) {
        RebuildBody(b);
        return;
    }
    if (compoundChanged) {
        b.compound->recalculateLocalAabb();
        dynamics_->updateSingleAabb(b.body.get());
    }
    if (bodyT.ChangeCount() != b.seenChange) TeleportBody(b);
    ApplySettings(b);
    if (b.collidersStale) PlaceBodyColliders(b);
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

void PhysicsWorld::Sync(bool transforms) {
    if (structureDirty_) {
        structureDirty_ = false;
        // Colliders whose body went away: an outer body or static now.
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

// ---- the step --------------------------------------------------------------

void PhysicsWorld::FixedStep() {
    const float dt = Time::fixedDeltaTime;
    if (dt <= 0.0f) return;
    stepping_ = true;
    // 1. Sync.
    Sync(true);
    dynamics_->setGravity(ToBt(LayerMatrix::Gravity()));
    for (auto& j : joints_) {
        if (!j->constraint) continue;
        // A joint between bodies that nothing moves (kinematic, or the world)
        // does nothing; the solver skips it, as it would cost a ragdoll's worth
        // of rows for every living soldier.
        const bool inert = j->own->kinematic && (!j->connected || j->connected->kinematic);
        j->constraint->setEnabled(!inert);
        if (!inert) ApplyDrives(*j);
    }
    for (auto& bp : bodies_) {
        BodyRecord& b = *bp;
        btRigidBody& body = *b.body;
        if (b.kinematic) {
            btTransform pose = body.getWorldTransform();
            btVector3 lin(0, 0, 0), ang(0, 0, 0);
            if (b.hasMovePosition || b.hasMoveRotation) {
                btTransform object = pose * ComOffset(b.com).inverse();
                btTransform target(b.hasMoveRotation ? ToBt(b.moveRotation) : object.getRotation(),
                                   b.hasMovePosition ? ToBt(b.movePosition) : object.getOrigin());
                btTransform targetCom = target * ComOffset(b.com);
                btTransformUtil::calculateVelocity(pose, targetCom, dt, lin, ang);
                // Bullet derives the kinematic velocity from the interpolation pose (the old one) to this.
                body.setWorldTransform(targetCom);
                b.kinematicMoved = true;
            }
            b.kinematicVelocity = ToVec(lin);
            b.kinematicAngularVelocity = ToVec(ang);
        } else {
            if (b.hasMovePosition || b.hasMoveRotation) {
                btTransform object = body.getWorldTransform() * ComOffset(b.com).inverse();
                btTransform target(b.hasMoveRotation ? ToBt(b.moveRotation) : object.getRotation(),
                                   b.hasMovePosition ? ToBt(b.movePosition) : object.getOrigin());
                body.setWorldTransform(target * ComOffset(b.com));
                body.activate(true);
            }
            if (math::SqrLength(b.angularAcceleration) > 0) {
                body.setAngularVelocity(body.getAngularVelocity() + ToBt(b.angularAcceleration * dt));
                body.activate(true);
            }
            // Rigidbody.maxAngularVelocity.
            float limit = b.rb->maxAngularVelocity;
            btVector3 w = body.getAngularVelocity();
            if (limit >= 0 && w.length2() > limit * limit) body.setAngularVelocity(w * (limit / w.length()));
        }
        b.hasMovePosition = b.hasMoveRotation = false;
        b.angularAcceleration = Vec3(0);
    }
    // 2. Wheels.
    StepWheels(dt);
    for (auto& bp : bodies_) {
        bp->preLinear = bp->body->getLinearVelocity();
        bp->preAngular = bp->body->getAngularVelocity();
    }
    // 3. Step.
    dynamics_->stepSimulation(dt, 0, dt);
    // 4. Write back.
    WriteBack();
    stepping_ = false;
    // 5. Notify.
    Notify();
    NotifyTriggers();
}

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
        (void)t.Position();  // a clean transform counts its next change
        b->seenChange = t.ChangeCount();
        PlaceBodyColliders(*b);
    }
}

// ---- wheels ----------------------------------------------------------------

void PhysicsWorld::AddWheel(WheelCollider& w) {
    if (w.handle_.record) return;
    auto rec = std::make_unique<physics_detail::WheelRecord>();
    rec->wheel = &w;
    rec->slot = wheels_.size();
    w.handle_.record = rec.get();
    wheels_.push_back(std::move(rec));
}

void PhysicsWorld::RemoveWheel(WheelCollider& w) {
    auto* r = static_cast<physics_detail::WheelRecord*>(w.handle_.record);
    if (!r) return;
    w.handle_.record = nullptr;
    size_t slot = r->slot;
    if (slot + 1 != wheels_.size()) {
        wheels_[slot] = std::move(wheels_.back());
        wheels_[slot]->slot = slot;
    }
    wheels_.pop_back();
}

namespace {

struct WheelContact {
    WheelCollider* wheel;
    BodyRecord* body;
    RaycastHit hit;
    Vec3 top, up;
    float travel;
    bool grounded;
    Vec3 predicted{0, 0, 0};  // velocity this step's gravity adds
};

constexpr int WHEEL_IGNORED_LAYERS =
    Layers::Mask(Layers::HITBOX) | Layers::Mask(Layers::RAGDOLL) | Layers::Mask(Layers::SEATED_HITBOX);

}  // namespace

void PhysicsWorld::StepWheels(float dt) {
    if (wheels_.empty()) return;
    std::vector<WheelContact> contacts;
    contacts.reserve(wheels_.size());
    // Pass 1: where each wheel touches the ground.
    for (auto& wr : wheels_) {
        WheelCollider& w = *wr->wheel;
        WheelContact c{&w, nullptr, {}, {}, {}, 0, false, {}};
        Rigidbody* rb = w.AttachedRigidbody();
        c.body = rb ? Body(*rb) : nullptr;
        Transform& t = w.transform();
        c.up = t.Rotation() * math::UP;
        c.top = t.TransformPoint(w.center);
        float susp = std::max(w.suspensionDistance, 0.0f), r = std::max(w.radius, 0.01f);
        QueryFilter f;
        f.mask = LayerMatrix::Mask(w.object().Layer()) & ~WHEEL_IGNORED_LAYERS;
        f.ignoreBody = c.body;
        f.ignoreRoot = c.body ? nullptr : &t;
        btVector3 from = ToBt(c.top);
        if (w.sphereCast) {
            btSphereShape sphere(r);
            btTransform a(btQuaternion::getIdentity(), from),
                b(btQuaternion::getIdentity(), ToBt(c.top - c.up * susp));
            c.grounded = SweepClosest(sphere, a, b, f, c.hit, false);
            c.travel = c.grounded ? math::Clamp(c.hit.distance, 0.0f, susp) : susp;
        } else {
            c.grounded = RayClosest(from, ToBt(c.top - c.up * (susp + r)), f, c.hit);
            c.travel = c.grounded ? math::Clamp(c.hit.distance - r, 0.0f, susp) : susp;
        }
        contacts.push_back(c);
    }
    // Pass 2: suspension forces, and each tyre's frame and grip for this step.
    struct Tyre {
        WheelContact* c;
        Vec3 point, forward, side;
        float loadImpulse, omega, inertia, radius;
        float jLong = 0, jLat = 0;  // accumulated this step
    };
    std::vector<Tyre> tyres;
    for (WheelContact& c : contacts) {
        WheelCollider& w = *c.wheel;
        float susp = std::max(w.suspensionDistance, 0.0f), r = std::max(w.radius, 0.01f);
        float inertia = std::max(0.5f * w.mass * r * r, 0.01f);
        float omega = w.rpm_ * (2.0f * math::PI / 60.0f);
        float compression = susp - c.travel;
        // Spin from the motor, spin damping and brakes (brakes never reverse the spin).
        omega += (w.motorTorque - w.wheelDampingRate * omega) / inertia * dt;
        float brake = std::max(w.brakeTorque, 0.0f) / inertia * dt;
        omega = std::fabs(omega) <= brake ? 0.0f : omega - math::Sign(omega) * brake;
        w.grounded_ = c.grounded;
        w.compression_ = c.grounded ? (susp > 0 ? compression / susp : 1.0f) : 0.0f;
        w.travel_ = c.travel;
        w.rpm_ = omega * (60.0f / (2.0f * math::PI));
        if (!c.grounded) {
            w.hitCollider_ = nullptr;
            w.lastCompressionDistance_ = 0;
            continue;
        }
        Vec3 n = c.hit.normal;
        Vec3 forward0 = w.transform().Rotation() * (math::AngleAxis(w.steerAngle, math::UP) * math::FORWARD);
        Vec3 forward = math::Normalized(forward0 - n * math::Dot(forward0, n));
        Vec3 side = math::Normalized(math::Cross(n, forward));
        // Compression speed from the body's motion at the suspension top (a difference of
        // cast distances would carry the casts' millimetre noise into the damper).
        float compressionSpeed = (compression - w.lastCompressionDistance_) / dt;
        if (c.body && w.lastCompressionDistance_ > 0) {
            btRigidBody& body = *c.body->body;
            Vec3 v = ToVec(body.getVelocityInLocalPoint(ToBt(c.top) - body.getCenterOfMassPosition()));
            if (c.hit.rigidbody) v -= c.hit.rigidbody->GetPointVelocity(c.hit.point);
            compressionSpeed = -math::Dot(v, c.up);
        }
        float springForce =
            w.suspensionSpring.spring * (compression - w.suspensionSpring.targetPosition * susp) +
            w.suspensionSpring.damper * compressionSpeed;
        springForce = std::max(springForce, 0.0f);
        w.lastCompressionDistance_ = compression;
        w.hit_ = {c.hit.point, n, forward, side, springForce, 0, 0, c.hit.collider};
        w.hitCollider_ = Ref<Collider>(c.hit.collider);
        if (c.body && !c.body->kinematic) {
            btRigidBody& body = *c.body->body;
            body.activate(true);
            body.applyForce(ToBt(c.up * springForce), ToBt(c.top) - body.getCenterOfMassPosition());
            c.predicted = ToVec(body.getGravity()) * dt;
            tyres.push_back({&c, c.hit.point + n * w.forceAppPointDistance, forward, side, springForce * dt,
                             omega, inertia, r});
        } else {
            // Nothing to push (kinematic or no body): the wheel just rolls along.
            Vec3 v = c.body ? ToVec(c.body->body->getVelocityInLocalPoint(
                                  ToBt(c.hit.point) - c.body->body->getCenterOfMassPosition()))
                            : Vec3(0);
            w.rpm_ = math::Dot(v, forward) / r * (60.0f / (2.0f * math::PI));
            w.hit_.sidewaysSlip = math::Dot(v, side);
        }
    }
    // Pass 3: tyre friction as sequential impulses, a few sweeps over all wheels,
    // each clamped by its grip: every wheel sees what the others already did.
    auto groundVelocity = [](Tyre& t) {
        btRigidBody& body = *t.c->body->body;
        Vec3 v = ToVec(body.getVelocityInLocalPoint(ToBt(t.point) - body.getCenterOfMassPosition()));
        if (t.c->hit.rigidbody) v -= t.c->hit.rigidbody->GetPointVelocity(t.c->hit.point);
        return v;
    };
    for (int sweep = 0; sweep < 4; ++sweep)
        for (Tyre& t : tyres) {
            WheelCollider& w = *t.c->wheel;
            btRigidBody& body = *t.c->body->body;
            btVector3 rel = ToBt(t.point) - body.getCenterOfMassPosition();
            // Gravity of this step is not in the velocity yet; on a slope it is what friction holds.
            Vec3 v = groundVelocity(t) + t.c->predicted;
            // Forward: remove the slip between tyre and ground, shared by spin and body.
            float mLong =
                1.0f / std::max(body.computeImpulseDenominator(ToBt(t.point), ToBt(t.forward)), 1e-6f);
            float slip = t.omega * t.radius - math::Dot(v, t.forward);
            float j = slip / (t.radius * t.radius / t.inertia + 1.0f / mLong);
            float maxLong = w.forwardFriction.Evaluate(slip) * t.loadImpulse;
            float total = math::Clamp(t.jLong + j, -maxLong, maxLong);
            float dLong = total - t.jLong;
            t.jLong = total;
            t.omega -= dLong * t.radius / t.inertia;
            // Sideways: stop the lateral slide.
            float mLat = 1.0f / std::max(body.computeImpulseDenominator(ToBt(t.point), ToBt(t.side)), 1e-6f);
            float vLat = math::Dot(v, t.side);
            float maxLat = w.sidewaysFriction.Evaluate(vLat) * t.loadImpulse;
            float totalLat = math::Clamp(t.jLat - vLat * mLat, -maxLat, maxLat);
            float dLat = totalLat - t.jLat;
            t.jLat = totalLat;
            body.applyImpulse(ToBt(t.forward * dLong + t.side * dLat), rel);
        }
    for (Tyre& t : tyres) {
        WheelCollider& w = *t.c->wheel;
        Vec3 v = groundVelocity(t) + t.c->predicted;
        w.hit_.forwardSlip = t.omega * t.radius - math::Dot(v, t.forward);
        w.hit_.sidewaysSlip = math::Dot(v, t.side);
        w.rpm_ = t.omega * (60.0f / (2.0f * math::PI));
    }
    for (WheelContact& c : contacts) {
        WheelCollider& w = *c.wheel;
        w.spinAngle_ =
            std::fmod(w.spinAngle_ + w.rpm_ * (2.0f * math::PI / 60.0f) * dt * math::RAD2DEG, 360.0f);
    }
}

// ---- notifications ---------------------------------------------------------

namespace {

ColliderRecord* Resolve(const btCollisionObject* o, int index) {
    if (o->getUserIndex() == KIND_STATIC) return static_cast<ColliderRecord*>(o->getUserPointer());
    if (o->getUserIndex() != KIND_BODY) return nullptr;
    auto* b = static_cast<BodyRecord*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    if (index >= 0 && static_cast<size_t>(index) < b->children.size())
        return b->children[static_cast<size_t>(index)];
    return b->children.front();
}

btVector3 PreStepVelocity(const ColliderRecord& r, const btVector3& point) {
    if (!r.body || !r.body->body) return btVector3(0, 0, 0);
    const BodyRecord& b = *r.body;
    return b.preLinear + b.preAngular.cross(point - b.body->getCenterOfMassPosition());
}

enum class Phase { Enter, Stay, Exit };

struct CollisionEvent {
    Phase phase;
    Ref<Collider> self, other;
    Ref<Rigidbody> selfBody, otherBody;
    Collision collision;
};

// Every enabled component on the collider's object, and on its body's object when that is another one.
void ForEachReceiver(Collider& c, Rigidbody* body, const std::function<void(Component&)>& fn) {
    std::vector<Ref<Component>> targets;
    for (const auto& comp : c.object().Components()) targets.emplace_back(comp.get());
    if (body && &body->object() != &c.object())
        for (const auto& comp : body->object().Components()) targets.emplace_back(comp.get());
    for (Ref<Component>& t : targets)
        if (Component* comp = t.Get(); comp && comp->IsActiveAndEnabled()) fn(*comp);
}

}  // namespace

void PhysicsWorld::Notify() {
    struct Touch {
        ColliderRecord* a;
        ColliderRecord* b;
        std::vector<std::pair<const btManifoldPoint*, bool>> points;  // point, whether a is body0's side
    };
    std::unordered_map<ContactKey, Touch, ContactKeyHash> now;
    int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > 0.01f) continue;
            ColliderRecord* c0 = Resolve(o0, p.m_index0);
            ColliderRecord* c1 = Resolve(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool order = c0->collider < c1->collider;
            ContactKey key{order ? c0->collider : c1->collider, order ? c1->collider : c0->collider};
            Touch& t = now[key];
            t.a = order ? c0 : c1;
            t.b = order ? c1 : c0;
            t.points.emplace_back(&p, order);
        }
    }
    if (now.empty() && contacts_.empty()) return;

    std::vector<CollisionEvent> events;
    auto side = [&](Phase phase, ColliderRecord& self, ColliderRecord& other, const Touch* touch,
                    bool selfIsA) {
        CollisionEvent e;
        e.phase = phase;
        e.self = Ref<Collider>(self.collider);
        e.other = Ref<Collider>(other.collider);
        e.selfBody = Ref<Rigidbody>(self.body ? self.body->rb : nullptr);
        e.otherBody = Ref<Rigidbody>(other.body ? other.body->rb : nullptr);
        Collision& c = e.collision;
        c.collider = other.collider;
        c.rigidbody = other.body ? other.body->rb : nullptr;
        c.object = &other.collider->object();
        if (touch) {
            btVector3 impulse(0, 0, 0);
            for (auto [p, aIsBody0] : touch->points) {
                bool selfIsBody0 = aIsBody0 == selfIsA;
                btVector3 n = selfIsBody0 ? p->m_normalWorldOnB : -p->m_normalWorldOnB;
                btVector3 point = (p->getPositionWorldOnA() + p->getPositionWorldOnB()) * 0.5f;
                c.contacts.push_back(
                    {ToVec(point), ToVec(n), p->getDistance(), self.collider, other.collider});
                impulse += n * p->getAppliedImpulse();
            }
            c.impulse = ToVec(impulse);
            btVector3 first = ToBt(c.contacts.front().point);
            c.relativeVelocity = ToVec(PreStepVelocity(other, first) - PreStepVelocity(self, first));
        }
        events.push_back(std::move(e));
    };
    auto sleeping = [](const ColliderRecord* r) {
        return !r->body || !r->body->body->isActive() || r->body->kinematic;
    };
    for (auto& [key, touch] : now) {
        bool known = contacts_.count(key) != 0;
        if (known && sleeping(touch.a) && sleeping(touch.b)) continue;
        Phase phase = known ? Phase::Stay : Phase::Enter;
        side(phase, *touch.a, *touch.b, &touch, true);
        side(phase, *touch.b, *touch.a, &touch, false);
    }
    for (auto& [key, state] : contacts_) {
        if (now.count(key)) continue;
        Collider* a = state.a.Get();
        Collider* b = state.b.Get();
        ColliderRecord* ra = a ? Record(*a) : nullptr;
        ColliderRecord* rb = b ? Record(*b) : nullptr;
        if (!ra || !rb) continue;
        side(Phase::Exit, *ra, *rb, nullptr, true);
        side(Phase::Exit, *rb, *ra, nullptr, false);
    }
    contacts_.clear();
    for (auto& [key, touch] : now)
        contacts_[key] = {Ref<Collider>(touch.a->collider), Ref<Collider>(touch.b->collider)};

    for (CollisionEvent& e : events) {
        Collider* self = e.self.Get();
        if (!self || !e.other) continue;
        ForEachReceiver(*self, e.selfBody.Get(), [&](Component& comp) {
            if (e.phase == Phase::Enter)
                comp.OnCollisionEnter(e.collision);
            else if (e.phase == Phase::Stay)
                comp.OnCollisionStay(e.collision);
            else
                comp.OnCollisionExit(e.collision);
        });
    }
}

void PhysicsWorld::NotifyTriggers() {
    if (triggers_.empty()) return;
    struct TriggerEvent {
        Phase phase;
        Ref<Collider> trigger, other;
    };
    std::vector<TriggerEvent> events;
    std::vector<Collider*> found;
    std::vector<ColliderRecord*> triggers = triggers_;
    for (ColliderRecord* t : triggers) {
        if (!t->queryObject || !t->inQueryWorld) continue;
        found.clear();
        QueryFilter f;
        f.triggers = true;
        Overlap(*t->shape, t->queryObject->getWorldTransform(), f, found);
        std::vector<Ref<Collider>> current;
        for (Collider* c : found) {
            ColliderRecord* o = Record(*c);
            if (!o || o == t) continue;
            if (o->body && o->body == t->body) continue;
            if (!t->body && !o->body) continue;                     // two static pieces never report
            if (o->trigger && o->collider < t->collider) continue;  // the pair reports once
            current.emplace_back(c);
        }
        for (const Ref<Collider>& c : current) {
            bool was = std::find(t->overlaps.begin(), t->overlaps.end(), c) != t->overlaps.end();
            events.push_back({was ? Phase::Stay : Phase::Enter, Ref<Collider>(t->collider), c});
        }
        for (const Ref<Collider>& c : t->overlaps)
            if (c && std::find(current.begin(), current.end(), c) == current.end())
                events.push_back({Phase::Exit, Ref<Collider>(t->collider), c});
        t->overlaps = std::move(current);
    }
    auto deliver = [](Component& comp, Phase phase, Collider& other) {
        if (phase == Phase::Enter)
            comp.OnTriggerEnter(other);
        else if (phase == Phase::Stay)
            comp.OnTriggerStay(other);
        else
            comp.OnTriggerExit(other);
    };
    for (TriggerEvent& e : events) {
        Collider* trigger = e.trigger.Get();
        Collider* other = e.other.Get();
        if (!trigger || !other) continue;
        ForEachReceiver(*trigger, trigger->AttachedRigidbody(),
                        [&](Component& comp) { deliver(comp, e.phase, *e.other.Get()); });
        trigger = e.trigger.Get();
        other = e.other.Get();
        if (!trigger || !other) continue;
        ForEachReceiver(*other, other->AttachedRigidbody(),
                        [&](Component& comp) { deliver(comp, e.phase, *e.trigger.Get()); });
    }
}

// ---- queries ---------------------------------------------------------------

namespace {

bool AcceptRecord(const ColliderRecord* r, const QueryFilter& f) {
    if (!r || (Layers::Mask(r->layer) & f.mask) == 0) return false;
    if (r->trigger && !f.triggers) return false;
    if (f.skipTerrain && r->isTerrain && !r->body) return false;
    if (f.ignoreBody && r->body == f.ignoreBody) return false;
    if (f.ignoreRoot) {
        const Transform& t = r->collider->transform();
        if (&t == f.ignoreRoot || t.IsChildOf(*f.ignoreRoot)) return false;
    }
    return true;
}

bool Accept(const btBroadphaseProxy* proxy, const QueryFilter& f) {
    if ((proxy->m_collisionFilterGroup & f.mask) == 0) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return AcceptRecord(static_cast<const ColliderRecord*>(obj->getUserPointer()), f);
}

// The nearest triangle a ray meets in a heightfield.
struct NearestTriangle : btTriangleRaycastCallback {
    NearestTriangle(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, 0) {}
    btScalar reportHit(const btVector3& n, btScalar fraction, int, int) override {
        if (fraction < m_hitFraction) {
            m_hitFraction = fraction;
            normal = n;
            hit = true;
        }
        return fraction;
    }
    btVector3 normal{0, 1, 0};
    bool hit = false;
};

// Casts a ray at a heightfield a piece at a time, nearest piece first, and
// stops at the first piece that hits: Bullet's heightfield ray walks the whole
// ray through every cell its height range touches, which for a long shallow
// ray over hills costs tens of microseconds.
bool TerrainRay(const ColliderRecord& r, const btVector3& from, const btVector3& to, float& fraction,
                btVector3& normal) {
    auto* field = static_cast<const btHeightfieldTerrainShape*>(r.shape.get());
    btTransform toLocal = r.queryObject->getWorldTransform().inverse();
    btVector3 a = toLocal * from, b = toLocal * to;
    float length = (b - a).length();
    float start = 0, piece = 32.0f;
    while (start < length) {
        float end = std::min(length, start + piece);
        btVector3 pa = a.lerp(b, start / length), pb = a.lerp(b, end / length);
        NearestTriangle cb(pa, pb);
        field->performRaycast(&cb, pa, pb);
        if (cb.hit) {
            fraction = (start + cb.m_hitFraction * (end - start)) / length;
            normal = r.queryObject->getWorldTransform().getBasis() * cb.normal;
            if (normal.dot(to - from) > 0) normal = -normal;
            return true;
        }
        start = end;
        piece *= 2.0f;
    }
    return false;
}

RaycastHit MakeHit(const btCollisionObject* obj, const btVector3& point, const btVector3& normal,
                   float distance) {
    auto* r = static_cast<ColliderRecord*>(obj->getUserPointer());
    RaycastHit hit;
    hit.point = ToVec(point);
    hit.normal = math::Normalized(ToVec(normal));
    hit.distance = distance;
    hit.collider = r->collider;
    hit.rigidbody = r->body ? r->body->rb : nullptr;
    hit.object = &r->collider->object();
    return hit;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const QueryFilter& f, const btVector3& from, const btVector3& to, bool all)
        : filter(f), from(from), to(to), all(all) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& rr, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? rr.m_hitNormalLocal
                          : rr.m_collisionObject->getWorldTransform().getBasis() * rr.m_hitNormalLocal;
        if (all) {
            // One entry per collider, its nearest point.
            for (auto& h : hits)
                if (h.object == rr.m_collisionObject) {
                    if (rr.m_hitFraction < h.fraction) h = {rr.m_collisionObject, rr.m_hitFraction, n};
                    return m_closestHitFraction;
                }
            hits.push_back({rr.m_collisionObject, rr.m_hitFraction, n});
            m_collisionObject = rr.m_collisionObject;
            return m_closestHitFraction;
        }
        m_closestHitFraction = rr.m_hitFraction;
        m_collisionObject = rr.m_collisionObject;
        normal = n;
        return rr.m_hitFraction;
    }
    struct Hit {
        const btCollisionObject* object;
        float fraction;
        btVector3 normal;
    };
    const QueryFilter& filter;
    btVector3 from, to, normal;
    bool all;
    std::vector<Hit> hits;
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const QueryFilter& f, const btVector3& dir, bool skipInitial, bool all)
        : filter(f), direction(dir), skipInitial(skipInitial), all(all) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& cr, bool) override {
        btVector3 n = cr.m_hitNormalLocal;
        if (cr.m_hitFraction <= 1e-6f) {
            // Touching at the start: an overlap to skip, or a surface the motion leaves.
            if (skipInitial || n.dot(direction) >= 0.0f) return m_closestHitFraction;
        }
        if (all) {
            for (auto& h : hits)
                if (h.object == cr.m_hitCollisionObject) {
                    if (cr.m_hitFraction < h.fraction)
                        h = {cr.m_hitCollisionObject, cr.m_hitFraction, n, cr.m_hitPointLocal};
                    return m_closestHitFraction;
                }
            hits.push_back({cr.m_hitCollisionObject, cr.m_hitFraction, n, cr.m_hitPointLocal});
            return m_closestHitFraction;
        }
        m_closestHitFraction = cr.m_hitFraction;
        best = {cr.m_hitCollisionObject, cr.m_hitFraction, n, cr.m_hitPointLocal};
        return cr.m_hitFraction;
    }
    struct Hit {
        const btCollisionObject* object = nullptr;
        float fraction = 1;
        btVector3 normal{0, 1, 0};
        btVector3 point{0, 0, 0};
    };
    const QueryFilter& filter;
    btVector3 direction;
    bool skipInitial, all;
    Hit best;
    std::vector<Hit> hits;
};

struct ContactCallback : btCollisionWorld::ContactResultCallback {
    ContactCallback(const QueryFilter& f, const btCollisionObject* self) : filter(f), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, filter); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 1e-4f) return 0;
        bool selfIs0 = w0->getCollisionObject() == self;
        const btCollisionObject* other = selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
        auto* r = static_cast<ColliderRecord*>(other->getUserPointer());
        if (!r) return 0;
        if (std::find(found.begin(), found.end(), r->collider) == found.end()) found.push_back(r->collider);
        // The normal on B points toward A; turn it toward our shape.
        btVector3 n = selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        penetrations.push_back({ToVec(n), -cp.getDistance()});
        return 0;
    }
    const QueryFilter& filter;
    const btCollisionObject* self;
    std::vector<Collider*> found;
    std::vector<PhysicsWorld::Penetration> penetrations;
};

}  // namespace

bool PhysicsWorld::RayClosest(const btVector3& from, const btVector3& to, const QueryFilter& filter,
                              RaycastHit& hit) {
    // Terrain first, piecewise; the rest of the world only up to where the ground stops the ray.
    float best = 1.0f;
    const btCollisionObject* bestObject = nullptr;
    btVector3 bestNormal(0, 1, 0);
    for (ColliderRecord* t : terrains_) {
        float f;
        btVector3 n;
        if (t->queryObject && t->inQueryWorld && AcceptRecord(t, filter) &&
            TerrainRay(*t, from, from.lerp(to, best), f, n)) {
            best *= f;
            bestObject = t->queryObject.get();
            bestNormal = n;
        }
    }
    QueryFilter rest = filter;
    rest.skipTerrain = true;
    btVector3 end = from.lerp(to, best);
    RayCallback cb(rest, from, end, false);
    query_->rayTest(from, end, cb);
    if (cb.hasHit()) {
        best *= cb.m_closestHitFraction;
        bestObject = cb.m_collisionObject;
        bestNormal = cb.normal;
    }
    if (!bestObject) return false;
    float length = (to - from).length();
    hit = MakeHit(bestObject, from.lerp(to, best), bestNormal, best * length);
    return true;
}

void PhysicsWorld::RayAll(const btVector3& from, const btVector3& to, const QueryFilter& filter,
                          std::vector<RaycastHit>& hits) {
    RayCallback cb(filter, from, to, true);
    query_->rayTest(from, to, cb);
    float length = (to - from).length();
    for (auto& h : cb.hits)
        hits.push_back(MakeHit(h.object, from.lerp(to, h.fraction), h.normal, h.fraction * length));
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

bool PhysicsWorld::SweepClosest(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                                const QueryFilter& filter, RaycastHit& hit, bool skipInitialOverlaps) {
    btVector3 d = to.getOrigin() - from.getOrigin();
    SweepCallback cb(filter, d, skipInitialOverlaps, false);
    query_->convexSweepTest(&shape, from, to, cb, 0.0f);
    if (!cb.best.object) return false;
    hit = MakeHit(cb.best.object, cb.best.point, cb.best.normal, cb.best.fraction * d.length());
    return true;
}

void PhysicsWorld::SweepAll(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                            const QueryFilter& filter, std::vector<RaycastHit>& hits) {
    btVector3 d = to.getOrigin() - from.getOrigin();
    SweepCallback cb(filter, d, true, true);
    query_->convexSweepTest(&shape, from, to, cb, 0.0f);
    for (auto& h : cb.hits) hits.push_back(MakeHit(h.object, h.point, h.normal, h.fraction * d.length()));
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

void PhysicsWorld::Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
                           std::vector<Collider*>& out) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    ContactCallback cb(filter, &probe);
    query_->contactTest(&probe, cb);
    out.insert(out.end(), cb.found.begin(), cb.found.end());
}

void PhysicsWorld::Penetrations(btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
                                std::vector<Penetration>& out) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    ContactCallback cb(filter, &probe);
    query_->contactTest(&probe, cb);
    out.insert(out.end(), cb.penetrations.begin(), cb.penetrations.end());
}
