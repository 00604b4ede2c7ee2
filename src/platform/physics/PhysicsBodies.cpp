// PhysicsWorld: registration of colliders and bodies, static colliders, and the
// build of a body (its compound of collider shapes and its btRigidBody).
#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeBuilder.h"
#include "platform/physics/TerrainCollider.h"

using namespace physics_detail;

namespace {

constexpr float SLEEP_LINEAR_SPEED = 0.15f;  // m/s under which a body may fall asleep
constexpr float SLEEP_ANGULAR_SPEED = 0.6f;  // rad/s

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
    r.seq = nextSeq_++;
    r.layer = c.object().Layer();
    r.trigger = c.isTrigger;
    r.isTerrain = IsTerrainCollider(c);
    c.handle_.record = &r;
    colliders_.push_back(std::move(rec));
    if (r.trigger) AddTrigger(r);
    return r;
}

void PhysicsWorld::AddTrigger(ColliderRecord& r) {
    auto at = std::upper_bound(triggers_.begin(), triggers_.end(), r.seq,
                               [](uint64_t seq, const ColliderRecord* t) { return seq < t->seq; });
    triggers_.insert(at, &r);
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
        if (!r->trigger && b->compound && r->childIndex >= 0 && r->shape) {
            // The body must not outlive the shape: take it out now, rebuild later.
            b->compound->removeChildShape(r->shape.get());
            if (b->direct && b->body) {
                b->body->setCollisionShape(b->compound.get());
                b->direct = false;
            }
        }
        std::erase(b->children, r);
        std::erase(b->triggers, r);
        for (size_t i = 0; i < b->children.size(); ++i) b->children[i]->childIndex = -1;
        b->dirty = true;
        structureDirty_ = true;
        if (b->body && b->inWorld)
            dynamics_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
                b->body->getBroadphaseHandle(), dispatcher_.get());
    }
    std::erase(orphans_, r);
    FreeCollider(*r);
}

void PhysicsWorld::FreeCollider(ColliderRecord& r) {
    DetachCollider(r);
    std::erase(triggers_, &r);
    std::erase_if(contacts_, [&r](const auto& contact) {
        return contact.first.first == r.seq || contact.first.second == r.seq;
    });
    r.collider->handle_.record = nullptr;
    SwapRemove(colliders_, r);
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
    SwapRemove(bodies_, *b);
}

PhysicsWorld::BodyRecord* PhysicsWorld::Body(const Rigidbody& rb) {
    auto* b = static_cast<BodyRecord*>(rb.handle_.record);
    if (!b) return nullptr;
    if (b->dirty || !b->body) RebuildBody(*b);
    return b;
}

void PhysicsWorld::RemoveBodyFromWorld(BodyRecord& b) {
    if (b.body && b.inWorld) dynamics_->removeRigidBody(b.body.get());
    b.inWorld = false;
    // The compound it shows is rebuilt or freed next: out of the query world too.
    if (b.queryObject) {
        query_->removeCollisionObject(b.queryObject.get());
        b.queryObject.reset();
    }
}

// ---- shapes and static colliders -------------------------------------------

void PhysicsWorld::DetachCollider(ColliderRecord& r) {
    if (r.isTerrain) std::erase(terrains_, &r);
    if (r.staticObject) {
        dynamics_->removeCollisionObject(r.staticObject.get());
        r.staticObject.reset();
    }
    RemoveQueryObject(r);
}

void PhysicsWorld::RemoveQueryObject(ColliderRecord& r) {
    if (!r.queryObject) return;
    if (r.inQueryWorld) query_->removeCollisionObject(r.queryObject.get());
    r.queryObject.reset();
    r.inQueryWorld = false;
}

void PhysicsWorld::RebuildShape(ColliderRecord& r) {
    r.layer = r.collider->object().Layer();
    if (r.trigger != r.collider->isTrigger) {
        r.trigger = r.collider->isTrigger;
        std::erase(triggers_, &r);
        if (r.trigger) AddTrigger(r);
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

// Step 3 of a body's build: the compound in children order, the layers the body
// is on and collides with, and the radius continuous collision sweeps.
void BuildCompound(BodyRecord& b) {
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
        int layer = b.rb->object().Layer();
        b.layerBits = Layers::Mask(layer);
        b.maskBits = LayerMatrix::Mask(layer);
    }
    b.ccdRadius = inner < 1e29f ? inner : 0.0f;
    // A lone convex shape at the centre of mass is the body's shape itself:
    // Bullet's swept (continuous) collision works only for convex bodies.
    b.direct = b.children.size() == 1 && b.children[0]->shape->isConvex() &&
               !Differs(b.children[0]->local, btTransform::getIdentity());
}

// Bullet damping is a fraction lost per second; drag here is Unity-like: a
// step multiplies velocity by 1 / (1 + drag · dt).
float DampingFromDrag(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    float perStep = 1.0f / (1.0f + drag * dt);
    return math::Clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

// Mass and kind: a kinematic body has no mass and never sleeps; a dynamic one
// gets the inertia of its shape (a small sphere's when it has none).
void ApplyMass(BodyRecord& b) {
    const Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    b.kinematic = rb.isKinematic;
    b.mass = rb.mass;
    if (b.kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        return;
    }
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

}  // namespace

// Builds the body from its subtree's colliders, as a flat list of steps. The
// btRigidBody is kept across rebuilds (joints hold it), out of the world meanwhile.
void PhysicsWorld::RebuildBody(BodyRecord& b) {
    RemoveBodyFromWorld(b);
    ClaimColliders(b);  // 1. which colliders are the body's
    MeasureShapes(b);   // 2. their shapes and poses, the centre of mass
    BuildCompound(b);   // 3. the compound, layers, continuous-collision radius
    PlaceRigidBody(b);  // 4. the btRigidBody on the new shape, at the object's pose
    b.settingsDirty = true;
    ApplySettings(b);
    dynamics_->addRigidBody(b.body.get(), b.layerBits, b.maskBits);
    b.inWorld = true;
    ChooseQueryShape(b);  // 5. the query world's view: one compound or one object per part
    PlaceBodyColliders(b);
    for (JointRecord* j : b.joints) j->dirty = true;
    b.dirty = false;
}

// Step 1: the body takes the live colliders of its subtree (from another body
// too); the ones it had and lost become orphans, re-homed at the next sync.
void PhysicsWorld::ClaimColliders(BodyRecord& b) {
    std::vector<Collider*> found;
    GatherColliders(b.rb->object(), *b.rb, found);
    std::vector<ColliderRecord*> previous = b.children;
    previous.insert(previous.end(), b.triggers.begin(), b.triggers.end());
    b.children.clear();
    b.triggers.clear();
    for (Collider* c : found) {
        if (!c->handle_.record) AddColliderRecordOnly(*c);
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
}

// Step 2: each shape, rebuilt when its size, layer or kind changed, and its pose
// relative to the body object; the centre of mass is the volume-weighted centre
// of the solid shapes unless the Rigidbody sets its own.
void PhysicsWorld::MeasureShapes(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    const Transform& bodyT = rb.transform();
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
}

// Step 4: the btRigidBody (made on the first build) on the body's shape, at the
// object's pose; friction and bounce from the first solid collider.
void PhysicsWorld::PlaceRigidBody(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    Transform& bodyT = rb.transform();
    btCollisionShape* bodyShape = b.direct ? b.children[0]->shape.get() : b.compound.get();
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
}

// Brings the btRigidBody to the Rigidbody's settings: each one that differs
// from what was last applied, or every one after a build (settingsDirty).
void PhysicsWorld::ApplySettings(BodyRecord& b) {
    const Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const bool all = b.settingsDirty;
    b.settingsDirty = false;
    // New mass properties reset Bullet's gravity force; gravity and the rotation
    // lock are applied again on top of them.
    const bool massChanged = all || rb.isKinematic != b.kinematic || rb.mass != b.mass;
    if (massChanged) ApplyMass(b);
    if (all || rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        const float dt = Time::fixedDeltaTime;
        body.setDamping(DampingFromDrag(rb.drag, dt), DampingFromDrag(rb.angularDrag, dt));
    }
    if (massChanged || rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        if (rb.useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(dynamics_->getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }
    if (massChanged || rb.freezeRotation != b.freezeRotation) {
        b.freezeRotation = rb.freezeRotation;
        body.setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
        if (rb.freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (all || rb.continuous != b.continuous) {
        b.continuous = rb.continuous;
        body.setCcdMotionThreshold(rb.continuous && b.ccdRadius > 0 ? 0.5f * b.ccdRadius : 0.0f);
        body.setCcdSweptSphereRadius(rb.continuous ? 0.8f * b.ccdRadius : 0.0f);
    }
}

// Step 5: one query object for the whole compound, or one per part. Only convex
// parts: a cast reports which part of a compound it met by the part's index,
// which a mesh part would overwrite with its triangle's.
void PhysicsWorld::ChooseQueryShape(BodyRecord& b) {
    b.grouped = groupBodies && !b.direct && b.children.size() >= 2 &&
                std::all_of(b.children.begin(), b.children.end(),
                            [](const ColliderRecord* r) { return r->shape->isConvex(); });
    if (b.grouped)
        for (ColliderRecord* r : b.children) RemoveQueryObject(*r);
}

void PhysicsWorld::PlaceGroupObject(BodyRecord& b, const btTransform& pose) {
    if (!b.queryObject) {
        b.queryObject = std::make_unique<btCollisionObject>();
        b.queryObject->setCollisionShape(b.compound.get());
        b.queryObject->setUserPointer(&b);
        b.queryObject->setUserIndex(KIND_BODY);
        b.queryObject->setWorldTransform(pose);
        query_->addCollisionObject(b.queryObject.get(), b.layerBits, -1);
        return;
    }
    b.queryObject->setWorldTransform(pose);
    query_->updateSingleAabb(b.queryObject.get());
}

void PhysicsWorld::PlaceBodyColliders(BodyRecord& b) {
    const btTransform& pose = b.body->getWorldTransform();
    if (b.grouped)
        PlaceGroupObject(b, pose);
    else
        for (ColliderRecord* r : b.children) PlaceQueryObject(*r, pose * r->local);
    for (ColliderRecord* r : b.triggers) PlaceQueryObject(*r, pose * r->local);
    b.collidersStale = false;
}
