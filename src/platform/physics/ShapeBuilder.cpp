/*
 * Turns a collider's settings and its record's scale into a Bullet shape, together with a volume
 * and an inner radius. Build picks the shape from the collider's dynamic type and hands meshes and
 * terrain to their own builders. Those two keep their arrays in ShapeData, which must live as long
 * as the shape because Bullet reads mesh triangles and heights through pointers. FixedWorldPose
 * supplies the pose that goes with a terrain shape and has to use the same height range.
 */
#include "platform/physics/ShapeBuilder.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/terrain/Terrain.h"

using namespace physics_detail;

namespace {

float MaxComponent(const Vec3& v) {
    return std::max({v.x, v.y, v.z});
}

bool BuildMesh(ColliderRecord& r, const MeshCollider& mc, bool convex) {
    const auto& verts = mc.Vertices();
    const auto& idx = mc.Indices();
    if (verts.empty() || idx.size() < 3) {
        Log::Warning("MeshCollider on \"", mc.object().name, "\": mesh \"", mc.mesh, "\" has no triangles");
        return false;
    }
    auto data = std::make_unique<ShapeData>();
    Vec3 lo(1e30f), hi(-1e30f);
    for (const Vec3& v : verts) {
        // Scale is baked into the vertices, so a change of scale needs a new shape.
        Vec3 s = v * r.scale;
        data->vertices.emplace_back(s.x, s.y, s.z);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    Vec3 extent = hi - lo;
    // Both measures come from the bounding box, not the surface: extents of 2 × 1 × 4 m give 8 m³
    // and an inner radius of 0.25 m. A flat mesh gives zero for both.
    r.volume = extent.x * extent.y * extent.z;
    r.innerRadius = 0.25f * std::min({extent.x, extent.y, extent.z});
    if (convex) {
        // The hull copies its points, unlike the triangle mesh below, which keeps pointers into
        // `data`.
        auto hull = std::make_unique<btConvexHullShape>(
            &data->vertices[0].x(), static_cast<int>(data->vertices.size()), sizeof(btVector3));
        hull->setMargin(ShapeBuilder::CONVEX_MARGIN);
        hull->optimizeConvexHull();
        r.shape = std::move(hull);
    } else {
        data->indices = idx;
        // The count rounds down, so 7 indices make 2 triangles and the last one is ignored.
        data->mesh = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(idx.size() / 3), data->indices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(data->vertices.size()), data->vertices[0].m_floats,
            static_cast<int>(sizeof(btVector3)));
        auto shape = std::make_unique<btBvhTriangleMeshShape>(data->mesh.get(), true);
        shape->setMargin(ShapeBuilder::CONCAVE_MARGIN);
        r.shape = std::move(shape);
    }
    // Moving the unique_ptr leaves ShapeData at its address, so the pointers held by the shape
    // stay valid.
    r.data = std::move(data);
    return true;
}

bool BuildTerrain(ColliderRecord& r, const TerrainCollider& tc) {
    Terrain* terrain = tc.GetTerrain();
    if (!terrain) {
        Log::Warning("TerrainCollider on \"", tc.object().name, "\" has no Terrain on its object");
        return false;
    }
    auto data = std::make_unique<ShapeData>();
    data->heights = terrain->Heights();
    int n = terrain->Resolution();
    float lo = terrain->MinHeight(), hi = terrain->MaxHeight();
    // Flat ground at 5 m becomes the range 5 to 5.01. FixedWorldPose repeats this rule.
    if (hi - lo < 0.01f) hi = lo + 0.01f;  // Bullet needs a non-empty height range
    auto shape = std::make_unique<btHeightfieldTerrainShape>(
        n, n, static_cast<const float*>(data->heights.data()), lo, hi, 1, false);
    float s = terrain->Spacing();
    // Bullet spaces the samples one unit apart, so x and z are scaled to the terrain's spacing
    // while heights stay in metres.
    shape->setLocalScaling(btVector3(s, 1.0f, s));
    shape->setMargin(ShapeBuilder::CONCAVE_MARGIN);
    // The accelerator stores height bounds per block of cells to speed up ray casts, so it goes
    // stale if the heights change.
    shape->buildAccelerator(2);
    r.shape = std::move(shape);
    r.data = std::move(data);
    r.terrainRevision = terrain->Revision();
    r.volume = 0;
    r.innerRadius = 0;
    return true;
}

}  // namespace

// Needs r.collider, r.scale and r.layer set beforehand. On false the record is left without a
// shape.
bool ShapeBuilder::Build(ColliderRecord& r, bool forceConvex) {
    const Collider& c = *r.collider;
    // The old shape goes first because it may point into the old data.
    r.shape.reset();
    r.data.reset();
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        // Negative sizes are made positive and each half extent is at least 1 mm, so a size of (2,
        // 1, 0) at unit scale gives (1, 0.5, 0.001).
        Vec3 h = glm::max(glm::abs(box->size * r.scale) * 0.5f, Vec3(0.001f));
        auto shape = std::make_unique<btBoxShape>(ToBt(h));
        // A box's margin rounds its edges; keep them sharp enough for steps and ledges.
        shape->setMargin(std::min(BOX_MARGIN, 0.2f * std::min({h.x, h.y, h.z})));
        r.shape = std::move(shape);
        r.volume = 8.0f * h.x * h.y * h.z;
        r.innerRadius = std::min({h.x, h.y, h.z});
    } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        // A sphere cannot stretch, so the largest scale wins: radius 0.5 at scale (1, 3, 2)
        // becomes 1.5.
        float radius = std::max(sphere->radius * MaxComponent(r.scale), 0.001f);
        r.shape = std::make_unique<btSphereShape>(radius);
        r.volume = 4.18879f * radius * radius * radius;
        r.innerRadius = radius;
    } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        int axis = std::clamp(capsule->direction, 0, 2);
        float across = axis == 0
                           ? std::max(r.scale.y, r.scale.z)
                           : (axis == 1 ? std::max(r.scale.x, r.scale.z) : std::max(r.scale.x, r.scale.y));
        float radius = std::max(capsule->radius * across, 0.001f);
        // Bullet wants the length between the cap centres, not the full height. Height 2 and
        // radius 0.5 give 1, while height 0.8 would give -0.2 and is held at 0, which leaves a
        // sphere.
        float length = std::max(capsule->height * r.scale[axis] - 2.0f * radius, 0.0f);
        if (axis == 0)
            r.shape = std::make_unique<btCapsuleShapeX>(radius, length);
        else if (axis == 1)
            r.shape = std::make_unique<btCapsuleShape>(radius, length);
        else
            r.shape = std::make_unique<btCapsuleShapeZ>(radius, length);
        r.volume = 4.18879f * radius * radius * radius + 3.14159f * radius * radius * length;
        r.innerRadius = radius;
    } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        // Bullet's BVH triangle mesh is for static geometry only, so forceConvex overrides the
        // collider's own setting.
        bool convex = mesh->convex || forceConvex;
        if (!mesh->convex && forceConvex)
            Log::Warning("MeshCollider on \"", c.object().name,
                         "\": a moving body needs a convex mesh; using its hull");
        if (!BuildMesh(r, *mesh, convex)) return false;
    } else if (auto* terrain = dynamic_cast<const TerrainCollider*>(&c)) {
        if (!BuildTerrain(r, *terrain)) return false;
    } else {
        return false;
    }
    // Set after the branches so that every successful shape leads back to its record and carries
    // the layer it was built with.
    r.shape->setUserPointer(&r);
    r.shape->setUserIndex(r.layer);
    return true;
}

bool ShapeBuilder::FixedWorldPose(const ColliderRecord& r, btTransform& pose) {
    auto* tc = dynamic_cast<const TerrainCollider*>(r.collider);
    // False tells the caller that this collider has no fixed pose of its own.
    if (!tc) return false;
    Terrain* terrain = tc->GetTerrain();
    if (!terrain) return false;
    math::Bounds b = terrain->WorldBounds();
    // Heights from 10 to 30 m put the origin at y = 20. A range different from the one in
    // BuildTerrain would shift the ground up or down.
    float lo = terrain->MinHeight(), hi = std::max(terrain->MaxHeight(), lo + 0.01f);
    // Bullet centres a heightfield on its bounding box.
    pose = btTransform(btQuaternion::getIdentity(), btVector3(b.center.x, 0.5f * (lo + hi), b.center.z));
    return true;
}
