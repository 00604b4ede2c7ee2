/*
 * Turns static query calls into Bullet segments and shapes and hands them to the active scene's
 * physics world. A query first fetches that world through a helper that syncs it, then checks its
 * input, builds a filter and runs a ray, sweep or overlap. With no active world, queries report
 * nothing instead of failing. Gravity and the layer matrix are kept apart from any world, so they
 * can be read and set before one exists.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/LayerMatrix.h"
#include "platform/physics/PhysicsWorld.h"

using namespace physics_detail;

namespace {

// Every query gets its world here, directly or through another query, so none can run against
// colliders that were not synced. Returns null when no world is active, which callers must check.
PhysicsWorld* World() {
    PhysicsWorld* w = PhysicsWorld::Active();
    if (w) w->SyncForQuery();
    return w;
}

QueryFilter Filter(int mask, QueryTriggerInteraction triggers) {
    QueryFilter f;
    f.mask = mask;
    f.triggers = triggers == QueryTriggerInteraction::Collide;
    return f;
}

// Unit direction and a finite length, or false for a cast that cannot hit anything.
bool CastRay(const Vec3& direction, float maxDistance, Vec3& unit, float& length) {
    unit = math::Normalized(direction);
    // The default distance is infinite, and a zero component of the direction times infinity would
    // put NaN in the end point. Infinity becomes 100000 here, while 50 stays 50.
    length = std::min(maxDistance, Physics::MAX_CAST_DISTANCE);
    // A unit vector has squared length 1 and a zero vector 0, so 0.5 tells them apart without an
    // exact float comparison. NaN fails both tests as well, and a zero or negative distance counts
    // as a miss.
    return math::SqrLength(unit) > 0.5f && length > 0.0f;
}

}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    Vec3 d;
    float length;
    PhysicsWorld* w = World();
    if (!w || !CastRay(direction, maxDistance, d, length)) return false;
    // The world takes end points, not a direction: origin (0, 1, 0), direction (0, 0, 5) and
    // distance 10 give an end of (0, 1, 10), because the direction was made unit length first.
    return w->RayClosest(ToBt(origin), ToBt(origin + d * length), Filter(layerMask, triggers), hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
    // The difference serves only as a direction, so the length must be passed separately. From (0,
    // 0, 0) to (3, 0, 4) the distance is 5 and the cast ends exactly at the target; two equal
    // points give a zero length and no hit.
    return Raycast(from, to - from, hit, math::Distance(from, to), layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    Vec3 d;
    float length;
    PhysicsWorld* w = World();
    if (w && CastRay(direction, maxDistance, d, length))
        w->RayAll(ToBt(origin), ToBt(origin + d * length), Filter(layerMask, triggers), hits);
    // An empty list can mean no world, a cast that cannot hit anything, or a plain miss; callers
    // cannot tell these apart.
    return hits;
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    Vec3 d;
    float length;
    PhysicsWorld* w = World();
    // A sphere without a positive radius is a miss; it does not turn into a ray.
    if (!w || radius <= 0.0f || !CastRay(direction, maxDistance, d, length)) return false;
    btSphereShape sphere(radius);
    btTransform a(btQuaternion::getIdentity(), ToBt(origin)),
        b(btQuaternion::getIdentity(), ToBt(origin + d * length));
    return w->SweepClosest(sphere, a, b, Filter(layerMask, triggers), hit, true);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance, int layerMask,
                                               QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    Vec3 d;
    float length;
    PhysicsWorld* w = World();
    if (!w || radius <= 0.0f || !CastRay(direction, maxDistance, d, length)) return hits;
    btSphereShape sphere(radius);
    btTransform a(btQuaternion::getIdentity(), ToBt(origin)),
        b(btQuaternion::getIdentity(), ToBt(origin + d * length));
    w->SweepAll(sphere, a, b, Filter(layerMask, triggers), hits);
    return hits;
}

bool Physics::BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction, RaycastHit& hit,
                      const Quat& orientation, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    Vec3 d;
    float length;
    PhysicsWorld* w = World();
    if (!w || !CastRay(direction, maxDistance, d, length)) return false;
    // Negative half extents are accepted by their size, and 1 mm is the least thickness, so a flat
    // box still has volume: (-0.5, 0, 2) becomes (0.5, 0.001, 2).
    btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), Vec3(0.001f))));
    // Both poses share one orientation, so the box slides along the direction without turning.
    btTransform a = ToBt(center, orientation), b = ToBt(center + d * length, orientation);
    return w->SweepClosest(box, a, b, Filter(layerMask, triggers), hit, true);
}

std::vector<RaycastHit> Physics::BoxCastAll(const Vec3& center, const Vec3& halfExtents,
                                            const Vec3& direction, const Quat& orientation, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    Vec3 d;
    float length;
    PhysicsWorld* w = World();
    if (!w || !CastRay(direction, maxDistance, d, length)) return hits;
    btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), Vec3(0.001f))));
    btTransform a = ToBt(center, orientation), b = ToBt(center + d * length, orientation);
    w->SweepAll(box, a, b, Filter(layerMask, triggers), hits);
    return hits;
}

int Physics::BoxCastNonAlloc(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                             RaycastHit* results, int maxResults, const Quat& orientation, float maxDistance,
                             int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits =
        BoxCastAll(center, halfExtents, direction, orientation, maxDistance, layerMask, triggers);
    // The full cast has already run, so the limit bounds the copy and not the search. With 5 hits,
    // a limit of 3 copies 3, and a limit of -1 is raised to 0 so that the count is never negative.
    int n = std::min(static_cast<int>(hits.size()), std::max(maxResults, 0));
    std::copy_n(hits.begin(), n, results);
    return n;
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    PhysicsWorld* w = World();
    if (!w || radius <= 0.0f) return out;
    btSphereShape sphere(radius);
    w->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), Filter(layerMask, triggers),
               out);
    return out;
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                           const Quat& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    PhysicsWorld* w = World();
    if (!w) return out;
    btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), Vec3(0.001f))));
    // With no margin the box's core carries its full half extents, so the overlap does not depend
    // on Bullet's default collision margin.
    box.setMargin(0.0f);
    w->Overlap(box, ToBt(center, orientation), Filter(layerMask, triggers), out);
    return out;
}

int Physics::OverlapBoxNonAlloc(const Vec3& center, const Vec3& halfExtents, Collider** results,
                                int maxResults, const Quat& orientation, int layerMask,
                                QueryTriggerInteraction triggers) {
    std::vector<Collider*> found = OverlapBox(center, halfExtents, orientation, layerMask, triggers);
    int n = std::min(static_cast<int>(found.size()), std::max(maxResults, 0));
    std::copy_n(found.begin(), n, results);
    return n;
}

// Gathers the whole overlap list just to see whether it is empty; a radius of zero or less
// therefore reads as nothing there.
bool Physics::CheckSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

bool Physics::CheckCapsule(const Vec3& start, const Vec3& end, float radius, int layerMask,
                           QueryTriggerInteraction triggers) {
    PhysicsWorld* w = World();
    if (!w || radius <= 0.0f) return false;
    Vec3 axis = end - start;
    float length = math::Length(axis);
    // Bullet's capsule height is the distance between the end sphere centres, without the caps.
    // Ends at y 0.5 and 1.5 with radius 0.5 give a height of 1 and a shape 2 tall from tip to tip.
    btCapsuleShape capsule(radius, length);
    // Bullet's capsule stands along y, so it is turned from up to the axis. When the ends nearly
    // coincide the division would blow up, and the shape is practically a sphere, so no rotation
    // is needed.
    Quat q = length > 1e-5f ? math::FromToRotation(math::UP, axis / length) : math::IDENTITY;
    std::vector<Collider*> out;
    w->Overlap(capsule, ToBt((start + end) * 0.5f, q), Filter(layerMask, triggers), out);
    return !out.empty();
}

Vec3 Physics::gravity() {
    return LayerMatrix::Gravity();
}
void Physics::SetGravity(const Vec3& g) {
    LayerMatrix::SetGravity(g);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // The matrix stores which layers collide, the opposite of what is asked here, hence the
    // negation; the getter below negates again.
    LayerMatrix::Set(a, b, !ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return !LayerMatrix::Collides(a, b);
}
int Physics::CollisionMask(int layer) {
    return LayerMatrix::Mask(layer);
}

void Physics::SetGroupedBodyQueries(bool on) {
    // The flag is static, so it covers all worlds and can be set before any exists.
    PhysicsWorld::groupBodies = on;
}

void Physics::SyncTransforms() {
    // Goes to Sync directly instead of the query path's SyncForQuery, so moves made after this
    // frame's first query are picked up too.
    if (PhysicsWorld* w = PhysicsWorld::Active()) w->Sync(true);
}
