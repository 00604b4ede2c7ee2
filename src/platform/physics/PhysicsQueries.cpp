// PhysicsWorld: ray casts, sweeps and overlaps on the query world.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldInternal.h"

using namespace physics_detail;

namespace {

// Every set condition in the filter must pass, and a null record fails at once, so callers can
// hand over an object's user pointer unchecked. `skipTerrain` rejects only heightfields without a
// body; one attached to a body still goes through the normal ray test.
bool AcceptRecord(const ColliderRecord* r, const QueryFilter& f) {
    if (!r || (Layers::Mask(r->layer) & f.mask) == 0) return false;
    if (r->trigger && !f.triggers) return false;
    if (f.skipTerrain && r->isTerrain && !r->body) return false;
    if (f.ignoreBody && r->body == f.ignoreBody) return false;
    // `IsChildOf` is asked about the collider's own transform, so a collider anywhere below the
    // root is skipped. The root itself is compared separately.
    if (f.ignoreRoot) {
        const Transform& t = r->collider->transform();
        if (&t == f.ignoreRoot || t.IsChildOf(*f.ignoreRoot)) return false;
    }
    return true;
}

// Bullet asks this before any narrow-phase work. The proxy's group is tested against the mask
// first, which drops most unwanted layers without touching the record. The cast requires that an
// object in the query world carries a ColliderRecord, or null, as its user pointer.
bool Accept(const btBroadphaseProxy* proxy, const QueryFilter& f) {
    if ((proxy->m_collisionFilterGroup & f.mask) == 0) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return AcceptRecord(static_cast<const ColliderRecord*>(obj->getUserPointer()), f);
}

// The nearest triangle a ray meets in a heightfield.
struct NearestTriangle : btTriangleRaycastCallback {
    NearestTriangle(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, 0) {}
    // Bullet keeps the returned fraction as its new limit, so triangles farther along the ray are
    // dropped afterwards. The fraction is relative to the piece being cast, not the whole ray.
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
    // The cast is valid only for a record whose shape is a heightfield, and `queryObject` must
    // exist; RayClosest checks the latter before it calls.
    auto* field = static_cast<const btHeightfieldTerrainShape*>(r.shape.get());
    btTransform toLocal = r.queryObject->getWorldTransform().inverse();
    btVector3 a = toLocal * from, b = toLocal * to;
    float length = (b - a).length();
    // Pieces double in length, so a long ray needs few of them: a 300 m ray is cast as 0-32,
    // 32-96, 96-224 and 224-300. A ray of zero length never enters the loop and reports no hit,
    // which also avoids dividing by zero.
    float start = 0, piece = 32.0f;
    while (start < length) {
        float end = std::min(length, start + piece);
        btVector3 pa = a.lerp(b, start / length), pb = a.lerp(b, end / length);
        NearestTriangle cb(pa, pb);
        field->performRaycast(&cb, pa, pb);
        if (cb.hit) {
            // Converts the piece's fraction to one of the whole ray. A hit halfway through the
            // 32-96 piece of a 300 m ray gives (32 + 0.5 * 64) / 300, about 0.213.
            fraction = (start + cb.m_hitFraction * (end - start)) / length;
            normal = r.queryObject->getWorldTransform().getBasis() * cb.normal;
            // The normal is made to face back along the ray, so a ray from below the ground gets a
            // downward one.
            if (normal.dot(to - from) > 0) normal = -normal;
            return true;
        }
        start = end;
        piece *= 2.0f;
    }
    return false;
}

// `obj` must carry a non-null record, which Accept has already ensured for objects found through
// the callbacks. The rigidbody stays null for a static collider.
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

// Holds the filter by reference, so the filter must outlive the ray test.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const QueryFilter& f, const btVector3& from, const btVector3& to, bool all)
        : filter(f), from(from), to(to), all(all) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& rr, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? rr.m_hitNormalLocal
                          : rr.m_collisionObject->getWorldTransform().getBasis() * rr.m_hitNormalLocal;
        // In this mode `m_closestHitFraction` is never lowered, because Bullet uses it to cull and
        // would otherwise lose the colliders behind the first hit.
        if (all) {
            // One entry per collider, its nearest point.
            for (auto& h : hits)
                if (h.object == rr.m_collisionObject) {
                    // A mesh or other composite shape can report several hits in no set order: 0.7
                    // followed by 0.4 leaves 0.4.
                    if (rr.m_hitFraction < h.fraction) h = {rr.m_collisionObject, rr.m_hitFraction, n};
                    return m_closestHitFraction;
                }
            hits.push_back({rr.m_collisionObject, rr.m_hitFraction, n});
            m_collisionObject = rr.m_collisionObject;
            return m_closestHitFraction;
        }
        // Lowering the limit makes Bullet discard anything farther, so the last hit accepted is
        // the nearest and no comparison is needed here.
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
        // The normal opposes the motion when the shape moves into a surface. Moving down onto a
        // floor gives a dot product below zero and counts as a hit; moving up from it, sliding
        // along it or not moving at all gives zero or more and is ignored. Returning the unchanged
        // limit lets the sweep go on to later surfaces.
        if (cr.m_hitFraction <= 1e-6f) {
            // Touching at the start: an overlap to skip, or a surface the motion leaves.
            if (skipInitial || n.dot(direction) >= 0.0f) return m_closestHitFraction;
        }
        // As with rays, the limit stays put so that farther colliders are still reported, and each
        // collider keeps its nearest hit.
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
        // The contact point is stored because it can't be rebuilt from the fraction, which only
        // places the moving shape's origin. `best.object` stays null until a hit is accepted, and
        // SweepClosest relies on that.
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
        // Bullet can report points that are close but not yet touching. Gaps up to 0.0001 are
        // accepted as contact, so a stored depth can be very slightly negative.
        if (cp.getDistance() > 1e-4f) return 0;
        // The probe may arrive as either side of the pair, so it is identified by address.
        bool selfIs0 = w0->getCollisionObject() == self;
        const btCollisionObject* other = selfIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
        auto* r = static_cast<ColliderRecord*>(other->getUserPointer());
        if (!r) return 0;
        // Called once per contact point: a collider is listed once, while `penetrations` gets an
        // entry for every point.
        if (std::find(found.begin(), found.end(), r->collider) == found.end()) found.push_back(r->collider);
        // The normal on B points toward A; turn it toward our shape.
        btVector3 n = selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        // Bullet's distance is negative in overlap, so -0.02 becomes a depth of 0.02.
        penetrations.push_back({ToVec(n), -cp.getDistance()});
        return 0;
    }
    const QueryFilter& filter;
    const btCollisionObject* self;
    std::vector<Collider*> found;
    std::vector<PhysicsWorld::Penetration> penetrations;
};

}  // namespace

// `best` is the nearest hit so far as a fraction of the full ray, and every later cast ends there.
// On a miss `hit` is left untouched.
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
            // `f` is a fraction of the already shortened ray, hence the product: one terrain at
            // 0.5 and then another at 0.6 of that gives 0.3. Any new hit is therefore nearer than
            // the last.
            best *= f;
            bestObject = t->queryObject.get();
            bestNormal = n;
        }
    }
    // The static heightfields were cast above; leaving them in would send the ray through Bullet's
    // slow walk again. `cb` refers to this copy, so it must live until the test is done.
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

// Heightfields go through Bullet's own ray here, not TerrainRay. Hits are appended and the whole
// vector is then sorted, including entries the caller already had in it.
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

// Distance is measured along the movement of the shape's origin: a hit at 0.25 of an 8 m sweep is
// 2 m away. `hit` is written only on success.
bool PhysicsWorld::SweepClosest(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                                const QueryFilter& filter, RaycastHit& hit, bool skipInitialOverlaps) {
    btVector3 d = to.getOrigin() - from.getOrigin();
    SweepCallback cb(filter, d, skipInitialOverlaps, false);
    query_->convexSweepTest(&shape, from, to, cb, 0.0f);
    if (!cb.best.object) return false;
    hit = MakeHit(cb.best.object, cb.best.point, cb.best.normal, cb.best.fraction * d.length());
    return true;
}

// Colliders touching the shape at the start are always left out, unlike in SweepClosest, where the
// caller chooses. The sort covers anything already in `hits`.
void PhysicsWorld::SweepAll(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                            const QueryFilter& filter, std::vector<RaycastHit>& hits) {
    btVector3 d = to.getOrigin() - from.getOrigin();
    SweepCallback cb(filter, d, true, true);
    query_->convexSweepTest(&shape, from, to, cb, 0.0f);
    for (auto& h : cb.hits) hits.push_back(MakeHit(h.object, h.point, h.normal, h.fraction * d.length()));
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// The probe is never added to the query world, so it can live on the stack and only borrows
// `shape`. Results are appended in the order Bullet finds them; Inside sorts them itself and also
// drops the trigger whose shape it passed in.
void PhysicsWorld::Overlap(btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
                           std::vector<Collider*>& out) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    ContactCallback cb(filter, &probe);
    query_->contactTest(&probe, cb);
    out.insert(out.end(), cb.found.begin(), cb.found.end());
}

// Yields one normal and depth per contact point, without naming the collider. A box sunk 0.02 into
// a floor can give several entries of about 0.02, so adding them up would overstate the push
// needed.
void PhysicsWorld::Penetrations(btCollisionShape& shape, const btTransform& pose, const QueryFilter& filter,
                                std::vector<Penetration>& out) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    ContactCallback cb(filter, &probe);
    query_->contactTest(&probe, cb);
    out.insert(out.end(), cb.penetrations.begin(), cb.penetrations.end());
}
