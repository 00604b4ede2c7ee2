#pragma once
// Internal: makes the Bullet shape of a collider at a given world scale.
#include "platform/physics/PhysicsRecords.h"

class ShapeBuilder {
public:
    static constexpr float CONVEX_MARGIN = 0.02f;   // m, hull margin (added outside the points)
    static constexpr float CONCAVE_MARGIN = 0.01f;  // m, triangle meshes and heightfields
    static constexpr float BOX_MARGIN = 0.01f;      // m, inside the box (the radius of its rounded edges)

    // Fills r.shape, r.data, r.volume and r.innerRadius for r.collider at r.scale.
    // `forceConvex` turns a triangle mesh into its hull (moving bodies).
    // False (with a warning) when the collider has nothing to build.
    static bool Build(physics_detail::ColliderRecord& r, bool forceConvex);
    // The world pose of a static collider's shape, or false to use its transform.
    static bool FixedWorldPose(const physics_detail::ColliderRecord& r, btTransform& pose);
};
