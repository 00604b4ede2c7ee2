#pragma once
// Queries and settings of the active scene's physics world (Scene::Active()).
//
// Every cast takes a layer mask (bit n = layer n, see Layers.h) and whether it
// reports triggers; directions need not be unit length (a zero direction hits
// nothing). Casts report the closest hit, or every hit sorted by distance for
// the *All forms. Sphere and box casts do not report colliders the shape
// already overlaps at its start. Overlaps report each collider once.
//
// Queries see the colliders as of the last physics step or the start of this
// frame's first query, whichever is later; call SyncTransforms() after moving
// static colliders by hand to see them at once in the same frame.
#include <limits>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RaycastHit.h"

class Physics {
public:
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();
    static constexpr float MAX_CAST_DISTANCE = 100000.0f;  // m, longer casts are cut here

    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = INFINITE_DISTANCE, int layerMask = Layers::MASK_DEFAULT,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = INFINITE_DISTANCE,
                        int layerMask = Layers::MASK_DEFAULT,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Whether anything lies on the segment from `from` to `to`.
    static bool Linecast(const Vec3& from, const Vec3& to, RaycastHit& hit,
                         int layerMask = Layers::MASK_DEFAULT,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static std::vector<RaycastHit> RaycastAll(
        const Vec3& origin, const Vec3& direction, float maxDistance = INFINITE_DISTANCE,
        int layerMask = Layers::MASK_DEFAULT,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = INFINITE_DISTANCE, int layerMask = Layers::MASK_DEFAULT,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static std::vector<RaycastHit> SphereCastAll(
        const Vec3& origin, float radius, const Vec3& direction, float maxDistance = INFINITE_DISTANCE,
        int layerMask = Layers::MASK_DEFAULT,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // A box of `halfExtents` (m) turned by `orientation`, swept along `direction`.
    static bool BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction, RaycastHit& hit,
                        const Quat& orientation = math::IDENTITY, float maxDistance = INFINITE_DISTANCE,
                        int layerMask = Layers::MASK_DEFAULT,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static std::vector<RaycastHit> BoxCastAll(
        const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
        const Quat& orientation = math::IDENTITY, float maxDistance = INFINITE_DISTANCE,
        int layerMask = Layers::MASK_DEFAULT,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // At most `maxResults` hits, closest first, into `results`; returns the count.
    static int BoxCastNonAlloc(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                               RaycastHit* results, int maxResults, const Quat& orientation = math::IDENTITY,
                               float maxDistance = INFINITE_DISTANCE, int layerMask = Layers::MASK_DEFAULT,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    static std::vector<Collider*> OverlapSphere(
        const Vec3& center, float radius, int layerMask = Layers::MASK_DEFAULT,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static std::vector<Collider*> OverlapBox(
        const Vec3& center, const Vec3& halfExtents, const Quat& orientation = math::IDENTITY,
        int layerMask = Layers::MASK_DEFAULT,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // At most `maxResults` colliders into `results`; returns the count.
    static int OverlapBoxNonAlloc(const Vec3& center, const Vec3& halfExtents, Collider** results,
                                  int maxResults, const Quat& orientation = math::IDENTITY,
                                  int layerMask = Layers::MASK_DEFAULT,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool CheckSphere(const Vec3& center, float radius, int layerMask = Layers::MASK_DEFAULT,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // A capsule between the centres of its two end spheres.
    static bool CheckCapsule(const Vec3& start, const Vec3& end, float radius,
                             int layerMask = Layers::MASK_DEFAULT,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // m/s², for every world (default (0, −9.81, 0)).
    static Vec3 gravity();
    static void SetGravity(const Vec3& g);

    // The layer collision matrix (shared by all worlds): whether colliders on
    // layers a and b collide. All pairs do, except layer 11 (seats), which only
    // queries see. Set it at start-up: colliders made earlier keep their broadphase
    // filter (compound parts follow a change at once).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static int CollisionMask(int layer);  // layers that `layer` collides with

    // A body of several convex parts (a soldier) is one shape in the query world,
    // its parts tested only when a cast reaches it (on by default). Answers are
    // the same either way; tests turn it off to compare. Read at each body's build.
    static void SetGroupedBodyQueries(bool on);

    // Brings every collider up to its transform now.
    static void SyncTransforms();
};
