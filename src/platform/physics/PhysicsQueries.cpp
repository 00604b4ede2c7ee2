// PhysicsWorld: ray casts, sweeps and overlaps on the query world.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldInternal.h"
#include "platform/physics/Rigidbody.h"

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

// A grouped body's compound is let through whole here; its parts are filtered
// one by one as the cast meets them (Part).
bool Accept(const btBroadphaseProxy* proxy, const QueryFilter& f) {
    if ((proxy->m_collisionFilterGroup & f.mask) == 0) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj->getUserIndex() == KIND_BODY) {
        auto* b = static_cast<const BodyRecord*>(obj->getUserPointer());
        if (f.ignoreBody == b) return false;
        const Transform& t = b->rb->transform();
        return !(f.ignoreRoot && (&t == f.ignoreRoot || t.IsChildOf(*f.ignoreRoot)));
    }
    return AcceptRecord(static_cast<const ColliderRecord*>(obj->getUserPointer()), f);
}

// The collider a cast met: the object's own, or for a grouped body the part at
// `child` in its compound. Null when the filter leaves that part out.
const ColliderRecord* Part(const btCollisionObject* obj, int child, const QueryFilter& f) {
    if (obj->getUserIndex() != KIND_BODY) return static_cast<const ColliderRecord*>(obj->getUserPointer());
    auto* b = static_cast<const BodyRecord*>(obj->getUserPointer());
    if (child < 0 || child >= static_cast<int>(b->children.size())) return nullptr;
    const ColliderRecord* r = b->children[child];
    return r->childIndex == child && AcceptRecord(r, f) ? r : nullptr;
}

int ChildOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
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

// ---- sphere sweeps against heightfields, in closed form ----
//
// Bullet casts a convex shape at each triangle under the sweep with a GJK
// search; a sphere needs none: it first touches a triangle's face, one of its
// edges or one of its corners, and each is a quadratic in the distance moved.
// Ground probes (a sphere swept down from above the feet) are the most common
// query of a battle, so they meet the terrain here and the rest of the world
// through Bullet. The triangles are the heightfield's own (Bullet's
// processAllTriangles), grown by its collision margin, so the answer is the
// one Bullet's cast converges to.

struct SphereSweep {
    btVector3 from, direction;  // direction is a unit vector
    float length = 0, radius = 0;
    bool skipInitial = true;
    // Nearest touch so far.
    float distance = 0;
    btVector3 point{0, 0, 0}, normal{0, 1, 0};
    bool hit = false;

    void Offer(float t, const btVector3& contact) {
        if (t < 0 || t > length || (hit && t >= distance)) return;
        btVector3 n = from + direction * t - contact;
        float len = n.length();
        if (len < 1e-9f) return;
        n /= len;
        // Touching at the start: an overlap to skip, or a surface the motion leaves.
        if (t <= 1e-6f * length && (skipInitial || n.dot(direction) >= 0.0f)) return;
        if (n.dot(direction) >= 0.0f) return;  // the motion leaves it
        hit = true;
        distance = t;
        point = contact;
        normal = n;
    }
    void Face(const btVector3& a, const btVector3& b, const btVector3& c) {
        btVector3 n = (b - a).cross(c - a);
        float area = n.length();
        if (area < 1e-12f) return;
        n /= area;
        float s0 = (from - a).dot(n);
        if (s0 < 0) {
            n = -n;
            s0 = -s0;
        }
        float approach = -n.dot(direction);
        if (approach <= 1e-9f || s0 < radius) return;
        float t = (s0 - radius) / approach;
        btVector3 contact = from + direction * t - n * radius;
        // Inside the triangle: on the inner side of each edge.
        for (int i = 0; i < 3; ++i) {
            const btVector3& e0 = i == 0 ? a : (i == 1 ? b : c);
            const btVector3& e1 = i == 0 ? b : (i == 1 ? c : a);
            if ((e1 - e0).cross(contact - e0).dot(n) < -1e-9f) return;
        }
        Offer(t, contact);
    }
    void Edge(const btVector3& e0, const btVector3& e1) {
        btVector3 u = e1 - e0;
        float edge = u.length();
        if (edge < 1e-9f) return;
        u /= edge;
        btVector3 m = from - e0;
        btVector3 dp = direction - u * direction.dot(u), mp = m - u * m.dot(u);
        float a = dp.dot(dp), b = 2.0f * mp.dot(dp), c = mp.dot(mp) - radius * radius;
        if (a < 1e-12f || c < 0) return;
        float disc = b * b - 4.0f * a * c;
        if (disc < 0) return;
        float t = (-b - std::sqrt(disc)) / (2.0f * a);
        float along = (m + direction * t).dot(u);
        if (along < 0 || along > edge) return;
        Offer(t, e0 + u * along);
    }
    void Corner(const btVector3& v) {
        btVector3 m = from - v;
        float b = m.dot(direction), c = m.dot(m) - radius * radius;
        if (c < 0) return;
        float disc = b * b - c;
        if (disc < 0) return;
        Offer(-b - std::sqrt(disc), v);
    }
};

struct SphereSweepTriangles : btTriangleCallback {
    explicit SphereSweepTriangles(SphereSweep& s) : sweep(s) {}
    void processTriangle(btVector3* v, int, int) override {
        sweep.Face(v[0], v[1], v[2]);
        for (int i = 0; i < 3; ++i) {
            sweep.Edge(v[i], v[(i + 1) % 3]);
            sweep.Corner(v[i]);
        }
    }
    SphereSweep& sweep;
};

RaycastHit MakeHit(const ColliderRecord* r, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit hit;
    hit.point = ToVec(point);
    hit.normal = math::Normalized(ToVec(normal));
    hit.distance = distance;
    hit.collider = r->collider;
    hit.rigidbody = r->body ? r->body->rb : nullptr;
    hit.object = &r->collider->object();
    return hit;
}

// Hits at the same distance in registration order, whatever order the broadphase met them in.
bool Nearer(const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return PhysicsWorld::Record(*a.collider)->seq < PhysicsWorld::Record(*b.collider)->seq;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const QueryFilter& f, const btVector3& from, const btVector3& to, bool all)
        : filter(f), from(from), to(to), all(all) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& rr, bool normalInWorldSpace) override {
        const ColliderRecord* r = Part(rr.m_collisionObject, ChildOf(rr.m_localShapeInfo), filter);
        if (!r) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? rr.m_hitNormalLocal
                          : rr.m_collisionObject->getWorldTransform().getBasis() * rr.m_hitNormalLocal;
        if (all) {
            // One entry per collider, its nearest point.
            for (auto& h : hits)
                if (h.record == r) {
                    if (rr.m_hitFraction < h.fraction) h = {r, rr.m_hitFraction, n};
                    return m_closestHitFraction;
                }
            hits.push_back({r, rr.m_hitFraction, n});
            m_collisionObject = rr.m_collisionObject;
            return m_closestHitFraction;
        }
        m_closestHitFraction = rr.m_hitFraction;
        m_collisionObject = rr.m_collisionObject;
        record = r;
        normal = n;
        return rr.m_hitFraction;
    }
    struct Hit {
        const ColliderRecord* record;
        float fraction;
        btVector3 normal;
    };
    const QueryFilter& filter;
    btVector3 from, to, normal;
    bool all;
    const ColliderRecord* record = nullptr;  // the nearest, when not all
    std::vector<Hit> hits;
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const QueryFilter& f, const btVector3& dir, bool skipInitial, bool all)
        : filter(f), direction(dir), skipInitial(skipInitial), all(all) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accept(proxy, filter); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& cr, bool) override {
        const ColliderRecord* r = Part(cr.m_hitCollisionObject, ChildOf(cr.m_localShapeInfo), filter);
        if (!r) return m_closestHitFraction;
        btVector3 n = cr.m_hitNormalLocal;
        if (cr.m_hitFraction <= 1e-6f) {
            // Touching at the start: an overlap to skip, or a surface the motion leaves.
            if (skipInitial || n.dot(direction) >= 0.0f) return m_closestHitFraction;
        }
        if (all) {
            for (auto& h : hits)
                if (h.record == r) {
                    if (cr.m_hitFraction < h.fraction) h = {r, cr.m_hitFraction, n, cr.m_hitPointLocal};
                    return m_closestHitFraction;
                }
            hits.push_back({r, cr.m_hitFraction, n, cr.m_hitPointLocal});
            return m_closestHitFraction;
        }
        m_closestHitFraction = cr.m_hitFraction;
        best = {r, cr.m_hitFraction, n, cr.m_hitPointLocal};
        return cr.m_hitFraction;
    }
    struct Hit {
        const ColliderRecord* record = nullptr;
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
        const btCollisionObjectWrapper* other = selfIs0 ? w1 : w0;
        // A compound's part reaches us through its own wrapper, which knows its index.
        const ColliderRecord* r = Part(other->getCollisionObject(), other->m_index, filter);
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
    const ColliderRecord* bestRecord = nullptr;
    btVector3 bestNormal(0, 1, 0);
    for (ColliderRecord* t : terrains_) {
        float f;
        btVector3 n;
        if (t->queryObject && t->inQueryWorld && AcceptRecord(t, filter) &&
            TerrainRay(*t, from, from.lerp(to, best), f, n)) {
            best *= f;
            bestRecord = t;
            bestNormal = n;
        }
    }
    QueryFilter rest = filter;
    rest.skipTerrain = true;
    btVector3 end = from.lerp(to, best);
    RayCallback cb(rest, from, end, false);
    query_->rayTest(from, end, cb);
    if (cb.record) {
        best *= cb.m_closestHitFraction;
        bestRecord = cb.record;
        bestNormal = cb.normal;
    }
    if (!bestRecord) return false;
    float length = (to - from).length();
    hit = MakeHit(bestRecord, from.lerp(to, best), bestNormal, best * length);
    return true;
}

void PhysicsWorld::RayAll(const btVector3& from, const btVector3& to, const QueryFilter& filter,
                          std::vector<RaycastHit>& hits) {
    RayCallback cb(filter, from, to, true);
    query_->rayTest(from, to, cb);
    float length = (to - from).length();
    for (auto& h : cb.hits)
        hits.push_back(MakeHit(h.record, from.lerp(to, h.fraction), h.normal, h.fraction * length));
    std::sort(hits.begin(), hits.end(), Nearer);
}

// The sphere sweep's nearest touch of the query world's heightfields, when the
// sweep's footprint is small enough for the closed form to pay (a ground probe,
// a short throw); false when it was not tried.
bool PhysicsWorld::SweepSphereTerrain(float radius, const btVector3& from, const btVector3& to,
                                      const QueryFilter& filter, bool skipInitialOverlaps, float& fraction,
                                      const ColliderRecord*& record, btVector3& point, btVector3& normal) {
    btVector3 d = to - from;
    const float length = d.length();
    if (length < 1e-6f) return false;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    if (hi.x() - lo.x() > MAX_CLOSED_FORM_FOOTPRINT || hi.z() - lo.z() > MAX_CLOSED_FORM_FOOTPRINT)
        return false;
    fraction = 1.0f;
    record = nullptr;
    for (ColliderRecord* t : terrains_) {
        if (!t->queryObject || !t->inQueryWorld || !AcceptRecord(t, filter)) continue;
        auto* field = static_cast<btHeightfieldTerrainShape*>(t->shape.get());
        const btVector3 origin = t->queryObject->getWorldTransform().getOrigin();  // never rotated
        SphereSweep sweep;
        sweep.from = from - origin;
        sweep.direction = d / length;
        sweep.length = length * fraction;
        sweep.radius = radius + field->getMargin();
        sweep.skipInitial = skipInitialOverlaps;
        const btVector3 grow(sweep.radius, sweep.radius, sweep.radius);
        btVector3 end = sweep.from + sweep.direction * sweep.length;
        btVector3 boxLo = sweep.from, boxHi = sweep.from;
        boxLo.setMin(end);
        boxHi.setMax(end);
        SphereSweepTriangles triangles(sweep);
        field->processAllTriangles(&triangles, boxLo - grow, boxHi + grow);
        if (!sweep.hit) continue;
        fraction = sweep.distance / length;
        record = t;
        // Bullet reports the touch on the margin's surface, where the sphere is.
        point = sweep.point + sweep.normal * field->getMargin() + origin;
        normal = sweep.normal;
    }
    return true;
}

bool PhysicsWorld::SweepClosest(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                                const QueryFilter& filter, RaycastHit& hit, bool skipInitialOverlaps) {
    btVector3 d = to.getOrigin() - from.getOrigin();
    // A sphere meets the terrain first, in closed form; the rest of the world
    // only up to where the ground stops it.
    float terrainFraction = 1.0f;
    const ColliderRecord* terrainRecord = nullptr;
    btVector3 terrainPoint, terrainNormal;
    QueryFilter rest = filter;
    btTransform end = to;
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE && !terrains_.empty() &&
        SweepSphereTerrain(static_cast<const btSphereShape&>(shape).getRadius(), from.getOrigin(),
                           to.getOrigin(), filter, skipInitialOverlaps, terrainFraction, terrainRecord,
                           terrainPoint, terrainNormal)) {
        rest.skipTerrain = true;
        end.setOrigin(from.getOrigin().lerp(to.getOrigin(), terrainFraction));
    }
    SweepCallback cb(rest, end.getOrigin() - from.getOrigin(), skipInitialOverlaps, false);
    if (terrainFraction > 0.0f) query_->convexSweepTest(&shape, from, end, cb, 0.0f);
    if (cb.best.record) {
        float f = cb.best.fraction * terrainFraction;
        hit = MakeHit(cb.best.record, cb.best.point, cb.best.normal, f * d.length());
        return true;
    }
    if (!terrainRecord) return false;
    hit = MakeHit(terrainRecord, terrainPoint, terrainNormal, terrainFraction * d.length());
    return true;
}

void PhysicsWorld::SweepAll(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                            const QueryFilter& filter, std::vector<RaycastHit>& hits) {
    btVector3 d = to.getOrigin() - from.getOrigin();
    SweepCallback cb(filter, d, true, true);
    query_->convexSweepTest(&shape, from, to, cb, 0.0f);
    for (auto& h : cb.hits) hits.push_back(MakeHit(h.record, h.point, h.normal, h.fraction * d.length()));
    std::sort(hits.begin(), hits.end(), Nearer);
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
