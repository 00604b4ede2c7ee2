/*
 * Turns a scene's static colliders and terrains into Detour tiles. The constructor gathers
 * triangles, closed shapes and bounds, sorts them into lists per tile and hashes the input into
 * key_. Build() then checks the settings and runs BuildTile() on worker threads, which read the
 * shared members and write to their own TileJob, and collects the results in tile order, so thread
 * timing does not change the output. Terrains are kept as pointers and read again by BuildTile(),
 * so they must stay alive and unchanged from construction until Build() returns.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/terrain/Terrain.h"

namespace {

// FNV-1a, 64 bits.
struct Hasher {
    uint64_t h = 14695981039346656037ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void Value(const T& v) {
        // Hashes the raw bytes of the value, so T must have no padding: padding bytes are
        // indeterminate and could change the key between equal inputs.
        Bytes(&v, sizeof(T));
    }
};

float MaxAbs(const Vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

}  // namespace

int NavMeshBuilder::BorderCells() const {
    // Erosion must see as far past the tile's edge as it eats into the tile.
    const float reach =
        hasWater_ ? std::max(settings_.agentRadius, settings_.boatRadius) : settings_.agentRadius;
    // With a reach of 0.5 m and cells of 0.2 m this is ceil(2.5) + 3 = 6 cells. The constructor's
    // tile lists and BuildTile() both use this width and must agree, or a tile would lack
    // triangles in its border.
    return static_cast<int>(std::ceil(reach / settings_.cellSize)) + 3;
}

bool NavMeshBuilder::Solid::Contains(const Vec3& p) const {
    // Undoes position and rotation only; `half` already includes the object's scale.
    Vec3 l = inverseRotation * (p - center);
    constexpr float e = 0.02f;  // m: points on a face are outside
    if (!capsule)
        return std::fabs(l.x) < half.x - e && std::fabs(l.y) < half.y - e && std::fabs(l.z) < half.z - e;
    // For a capsule half.x is the radius and half.y half the length of its core segment. Clamping
    // y finds the nearest point of that segment; a sphere has half.y = 0, so its segment is just
    // the centre.
    float y = math::Clamp(l.y, -half.y, half.y);
    return math::Length(l - Vec3(0, y, 0)) < half.x - e;
}

// Working data and result of one tile. A single worker fills it, and Build() reads it after the
// threads have joined. An empty `error` with hasTile false means a tile with nothing to walk on,
// which is not a failure.
struct NavMeshBuilder::TileJob {
    rcContext ctx{false};
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    NavTile tile;
    bool hasTile = false;
    int polygons = 0;
    std::string error;
};

NavMeshBuilder::NavMeshBuilder(Scene& scene, const NavMeshSettings& settings) : settings_(settings) {
    // 1. Geometry: static, solid colliders on the walkable layers.
    std::vector<Vec3> v;
    std::vector<int> idx;
    bool any = false;
    // The bounds start inverted, so the first point or terrain sets both ends.
    Vec3 lo(1e30f), hi(-1e30f);
    for (const auto& object : scene.Objects()) {
        if (!object || !object->ActiveInHierarchy() ||
            (Layers::Mask(object->Layer()) & settings.layerMask) == 0)
            continue;
        for (const auto& c : object->Components()) {
            auto* col = dynamic_cast<Collider*>(c.get());
            if (!col || !col->Enabled() || col->isTrigger || col->AttachedRigidbody()) continue;
            if (auto* tc = dynamic_cast<TerrainCollider*>(col)) {
                Terrain* t = tc->GetTerrain();
                if (!t) continue;
                // A terrain adds only its bounds and water here; BuildTile() cuts its triangles
                // out tile by tile instead of holding them all in verts_.
                terrains_.push_back(tc);
                math::Bounds b = t->WorldBounds();
                lo = glm::min(lo, b.Min());
                hi = glm::max(hi, b.Max());
                if (auto w = t->WaterHeight()) {
                    hasWater_ = true;
                    waterHeight_ = *w;
                }
                any = true;
                continue;
            }
            Transform& t = col->transform();
            Vec3 scale = glm::abs(t.LossyScale());
            Solid solid;
            solid.center = t.TransformPoint(col->center);
            solid.inverseRotation = glm::inverse(t.Rotation());
            // Decides only whether the inside of the shape is closed to walkers. The collider's
            // triangles are added below in either case.
            bool isSolid = true;
            if (auto* box = dynamic_cast<BoxCollider*>(col)) {
                solid.half = glm::abs(box->size * scale) * 0.5f;
            } else if (auto* sphere = dynamic_cast<SphereCollider*>(col)) {
                solid.capsule = true;
                // Under uneven scale the largest axis gives the radius.
                solid.half = Vec3(sphere->radius * MaxAbs(scale), 0, 0);
            } else if (auto* cap = dynamic_cast<CapsuleCollider*>(col); cap && cap->direction == 1) {
                // Only capsules along their local y axis fit the form Contains() tests. The height
                // includes both round ends: height 2 and radius 0.5 leave half.y = 0.5. A capsule
                // no taller than its own width gets 0 and is treated as a sphere.
                solid.capsule = true;
                float r = cap->radius * std::max(scale.x, scale.z);
                solid.half = Vec3(r, std::max(cap->height * scale.y * 0.5f - r, 0.0f), 0);
            } else if (auto* mesh = dynamic_cast<MeshCollider*>(col); mesh && mesh->mesh != "plane") {
                Vec3 mlo(1e30f), mhi(-1e30f);
                for (const Vec3& p : mesh->Vertices())
                    mlo = glm::min(mlo, p * scale), mhi = glm::max(mhi, p * scale);
                // The midpoint is already scaled, and TransformPoint() applies the scale again, so
                // it is divided out first. The lower limit avoids a division by zero on an axis
                // scaled flat.
                solid.center = t.TransformPoint((mlo + mhi) * 0.5f / glm::max(scale, Vec3(1e-6f)));
                solid.half = (mhi - mlo) * 0.5f;
                // A hull's box is larger than the hull: only trust it for box-like meshes.
                isSolid = mesh->mesh == "box";
            } else {
                // Planes, capsules lying along another axis and other collider types still add
                // triangles, but claim no inside.
                isSolid = false;
            }
            if (isSolid) solids_.push_back(solid);
            // Remembers where this collider's vertices begin, so that the bounds grow by the new
            // ones alone. `any` is set here too, so a collider that adds no vertices does not
            // count as geometry.
            size_t first = v.size();
            col->AppendTriangles(v, idx);
            for (size_t i = first; i < v.size(); ++i) {
                lo = glm::min(lo, v[i]);
                hi = glm::max(hi, v[i]);
                any = true;
            }
        }
    }
    verts_.reserve(v.size() * 3);
    for (const Vec3& p : v) verts_.insert(verts_.end(), {p.x, p.y, p.z});
    tris_ = std::move(idx);
    // Without geometry the tile lists stay empty and no key is computed.
    if (!any) return;
    // The height range gets 1 m of margin below and an agent's height above the highest point. x
    // and z get none here, since tiles are counted from bmin_ and BuildTile() adds its own border.
    bmin_[0] = lo.x, bmin_[1] = lo.y - 1.0f, bmin_[2] = lo.z;
    bmax_[0] = hi.x, bmax_[1] = hi.y + settings.agentHeight, bmax_[2] = hi.z;
    // 2. Tiles, and which triangles touch each one (with its border).
    const float tileWorld = settings.tileSize * settings.cellSize;
    // Rounded up so that the last tile covers the rest: 100 m with tiles of 12.8 m needs 8. At
    // least one tile remains for a level with no extent on an axis.
    tilesX_ = std::max(1, static_cast<int>(std::ceil((bmax_[0] - bmin_[0]) / tileWorld)));
    tilesZ_ = std::max(1, static_cast<int>(std::ceil((bmax_[2] - bmin_[2]) / tileWorld)));
    tileTris_.assign(static_cast<size_t>(tilesX_) * tilesZ_, {});
    // Each box is grown by the border because a tile is voxelised that far beyond its edges.
    // Without those neighbouring triangles the tile's edge would look like a drop and be eroded,
    // leaving gaps between tiles.
    const float border = BorderCells() * settings.cellSize;
    // Lists `index` in every tile that the x, z box (grown by the border) touches.
    auto addToTiles = [&](std::vector<std::vector<int>>& tiles, float x0, float x1, float z0, float z1,
                          size_t index) {
        auto tile = [&](float coordinate, float origin, int count) {
            // A point on the far edge would fall one past the end: 25.6 m with two tiles of 12.8 m
            // gives index 2, clamped to 1. Boxes grown beyond the level land in the outermost
            // tiles.
            return std::clamp(static_cast<int>(std::floor((coordinate - origin) / tileWorld)), 0, count - 1);
        };
        const int ix0 = tile(x0 - border, bmin_[0], tilesX_), ix1 = tile(x1 + border, bmin_[0], tilesX_);
        const int iz0 = tile(z0 - border, bmin_[2], tilesZ_), iz1 = tile(z1 + border, bmin_[2], tilesZ_);
        // Tiles are stored row by row, z * tilesX_ + x; BuildTile() and the worker loop in Build()
        // rely on the same order.
        for (int iz = iz0; iz <= iz1; ++iz)
            for (int ix = ix0; ix <= ix1; ++ix)
                tiles[static_cast<size_t>(iz) * tilesX_ + ix].push_back(static_cast<int>(index));
    };
    for (size_t t = 0; t * 3 < tris_.size(); ++t) {
        float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
        for (int k = 0; k < 3; ++k) {
            const float* p = &verts_[static_cast<size_t>(tris_[t * 3 + k]) * 3];
            x0 = std::min(x0, p[0]), x1 = std::max(x1, p[0]);
            z0 = std::min(z0, p[2]), z1 = std::max(z1, p[2]);
        }
        addToTiles(tileTris_, x0, x1, z0, z1, t);
    }
    tileSolids_.assign(static_cast<size_t>(tilesX_) * tilesZ_, {});
    for (size_t i = 0; i < solids_.size(); ++i) {
        const Solid& so = solids_[i];
        // A radius that holds at any rotation: the half diagonal for a box, and at least half.y +
        // half.x for a capsule. A shape listed in a tile it does not touch costs time but changes
        // nothing, since Contains() decides in the end.
        float reach = math::Length(so.half) + (so.capsule ? so.half.x : 0.0f);
        addToTiles(tileSolids_, so.center.x - reach, so.center.x + reach, so.center.z - reach,
                   so.center.z + reach, i);
    }
    // Must come last, as it reads the geometry, terrains and water gathered above.
    HashAll();
}

// The key names the cache file, so a new setting that shapes the tiles must be added here;
// otherwise a mesh built with its old value would be loaded as current. The hash depends on order:
// the same colliders met in another order give another key.
void NavMeshBuilder::HashAll() {
    Hasher h;
    h.Value(NavMesh::FORMAT_VERSION);
    const NavMeshSettings& s = settings_;
    for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope,
                    s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError,
                    s.maxWaterDepth, s.boatRadius})
        h.Value(f);
    for (int i : {s.tileSize, s.regionMinSize, s.regionMergeSize, s.vertsPerPoly, s.layerMask}) h.Value(i);
    h.Value(hasWater_);
    h.Value(waterHeight_);
    h.Bytes(verts_.data(), verts_.size() * sizeof(float));
    h.Bytes(tris_.data(), tris_.size() * sizeof(int));
    for (const TerrainCollider* tc : terrains_) {
        Terrain* t = tc->GetTerrain();
        h.Value(t->Resolution());
        h.Value(t->Spacing());
        h.Value(t->Origin());
        h.Bytes(t->Heights().data(), t->Heights().size() * sizeof(float));
    }
    key_ = h.h;
}

// Runs on several threads at once, so it may change nothing but `job`. Returns false with
// job.error set on failure, and true with hasTile left false when the tile has nothing to walk on.
bool NavMeshBuilder::BuildTile(int tx, int ty, TileJob& job) const {
    const NavMeshSettings& s = settings_;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Lengths become whole cells, rounded to the strict side. With cells of 0.2 m, a height of 1.9
    // m needs 10 cells, a climb of 0.5 m allows 2 and a radius of 0.5 m takes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Region sizes are given as the side of a square in cells, while Recast wants an area: 8
    // becomes 64 cells.
    cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
    cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    cfg.tileSize = s.tileSize;
    cfg.borderSize = BorderCells();
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // The setting is in cells and Recast wants metres: 6 cells of 0.2 m are 1.2 m. Below 0.9 cells
    // the extra height samples are switched off.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    const float tileWorld = s.tileSize * s.cellSize, border = cfg.borderSize * s.cellSize;
    // x and z grow by the border on both sides, matching cfg.width and cfg.height. The y range is
    // the whole level's in every tile, so that heights counted in cells agree between neighbours.
    cfg.bmin[0] = bmin_[0] + tx * tileWorld - border;
    cfg.bmin[1] = bmin_[1];
    cfg.bmin[2] = bmin_[2] + ty * tileWorld - border;
    cfg.bmax[0] = bmin_[0] + (tx + 1) * tileWorld + border;
    cfg.bmax[1] = bmax_[1];
    cfg.bmax[2] = bmin_[2] + (ty + 1) * tileWorld + border;

    // Triangles of this tile: colliders from the bucket, terrain cut to the tile.
    job.tile.x = tx;
    // Set before any step can fail, because Build() names the tile by these numbers in its error.
    job.tile.y = ty;
    job.verts.clear();
    job.tris.clear();
    for (int t : tileTris_[static_cast<size_t>(ty) * tilesX_ + tx])
        for (int k = 0; k < 3; ++k) {
            const float* p = &verts_[static_cast<size_t>(tris_[static_cast<size_t>(t) * 3 + k]) * 3];
            // Each corner gets a vertex of its own, so the new index is just the count so far and
            // no table from level indices to tile indices is needed.
            job.tris.push_back(static_cast<int>(job.verts.size() / 3));
            job.verts.insert(job.verts.end(), p, p + 3);
        }
    if (!terrains_.empty()) {
        std::vector<Vec3> tv;
        std::vector<int> ti;
        Vec3 lo(cfg.bmin[0], cfg.bmin[1], cfg.bmin[2]), hi(cfg.bmax[0], cfg.bmax[1], cfg.bmax[2]);
        for (const TerrainCollider* tc : terrains_) tc->AppendTrianglesIn(lo, hi, tv, ti);
        // Terrain indices count from the start of `tv`, so they are shifted past the collider
        // vertices: after 300 of those, index 5 becomes 305.
        int base = static_cast<int>(job.verts.size() / 3);
        for (const Vec3& p : tv) job.verts.insert(job.verts.end(), {p.x, p.y, p.z});
        for (int i : ti) job.tris.push_back(base + i);
    }
    const int nverts = static_cast<int>(job.verts.size() / 3), ntris = static_cast<int>(job.tris.size() / 3);
    if (ntris == 0) return true;

    rcContext& ctx = job.ctx;
    // Frees whatever has been allocated on every way out, early returns included; the Recast free
    // functions accept null.
    struct Freer {
        rcHeightfield* solid = nullptr;
        rcCompactHeightfield* chf = nullptr;
        rcContourSet* cset = nullptr;
        rcPolyMesh* pmesh = nullptr;
        rcPolyMeshDetail* dmesh = nullptr;
        ~Freer() {
            rcFreeHeightField(solid);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } m;
    // Voxelise and keep what an agent can stand on.
    m.solid = rcAllocHeightfield();
    if (!rcCreateHeightfield(&ctx, *m.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        job.error = "out of memory for the heightfield";
        return false;
    }
    job.areas.assign(static_cast<size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, job.verts.data(), nverts, job.tris.data(), ntris,
                            job.areas.data());
    // Recast's own walkable id is swapped for the ground id used here. Triangles too steep to walk
    // keep RC_NULL_AREA but are rasterised as well, so they still block and limit head room.
    for (unsigned char& a : job.areas)
        if (a == RC_WALKABLE_AREA) a = RC_AREA_GROUND;
    if (!rcRasterizeTriangles(&ctx, job.verts.data(), nverts, job.tris.data(), job.areas.data(), ntris,
                              *m.solid, cfg.walkableClimb)) {
        job.error = "rasterisation failed";
        return false;
    }
    // This filter makes low obstacles such as kerbs walkable when the span below them is, so it
    // runs first. After the other two it could bring back spans they had ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *m.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *m.solid);
    // Inside solid colliders (the voxels between a closed mesh's floor and roof) nothing walks.
    const std::vector<int>& solids = tileSolids_[static_cast<size_t>(ty) * tilesX_ + tx];
    if (!solids.empty()) {
        for (int z = 0; z < m.solid->height; ++z)
            for (int x = 0; x < m.solid->width; ++x)
                for (rcSpan* span = m.solid->spans[x + z * m.solid->width]; span; span = span->next) {
                    if (span->area == RC_NULL_AREA) continue;
                    // The probe sits over the middle of the cell, 0.05 m above the span's top.
                    // That puts the roof of a box outside it, so the roof stays walkable, while a
                    // floor covered by the box is inside and is closed.
                    Vec3 top(cfg.bmin[0] + (x + 0.5f) * cfg.cs, cfg.bmin[1] + span->smax * cfg.ch + 0.05f,
                             cfg.bmin[2] + (z + 0.5f) * cfg.cs);
                    for (int i : solids)
                        if (solids_[static_cast<size_t>(i)].Contains(top)) {
                            span->area = RC_NULL_AREA;
                            break;
                        }
                }
    }
    // Has to run before the compact heightfield is built, because it raises span tops as well as
    // changing areas.
    if (hasWater_) MarkWater(*m.solid, cfg);
    m.chf = rcAllocCompactHeightfield();
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.solid, *m.chf)) {
        job.error = "compact heightfield failed";
        return false;
    }
    // Not read again, so its memory is released before the later stages. The null keeps Freer from
    // freeing it twice.
    rcFreeHeightField(m.solid);
    m.solid = nullptr;
    // Must come before the common erosion below, which takes off the rest of the boat's radius.
    if (hasWater_ && !ErodeWater(ctx, cfg, *m.chf)) {
        job.error = "water erosion failed";
        return false;
    }
    // The order matters: regions grow from the distance field, and that is measured on the area
    // already eroded. Passing the border size keeps border cells out of the tile's polygons.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *m.chf) || !rcBuildDistanceField(&ctx, *m.chf) ||
        !rcBuildRegions(&ctx, *m.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        job.error = "regions failed";
        return false;
    }
    m.cset = rcAllocContourSet();
    if (!rcBuildContours(&ctx, *m.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *m.cset)) {
        job.error = "contours failed";
        return false;
    }
    // Everything was filtered or eroded away: an empty tile, not an error.
    if (m.cset->nconts == 0) return true;
    m.pmesh = rcAllocPolyMesh();
    m.dmesh = rcAllocPolyMeshDetail();
    if (!rcBuildPolyMesh(&ctx, *m.cset, cfg.maxVertsPerPoly, *m.pmesh) ||
        !rcBuildPolyMeshDetail(&ctx, *m.pmesh, *m.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *m.dmesh)) {
        job.error = "polygon mesh failed";
        return false;
    }
    if (m.pmesh->npolys == 0) return true;
    // Area ids and the flags queries filter on: flag bit n for area n.
    for (int i = 0; i < m.pmesh->npolys; ++i) {
        // Separate ids were needed until now because Recast reads area 0 as not walkable, while
        // AREA_GROUND is 0. The flag matches the area masks: AREA_WATER is 2, so its flag is 4,
        // the same bit as WATER_AREAS.
        const unsigned char a = m.pmesh->areas[i];
        const int area = a == RC_AREA_SHALLOW ? NavMesh::AREA_SHALLOW_WATER
                         : a == RC_AREA_WATER ? NavMesh::AREA_WATER
                                              : NavMesh::AREA_GROUND;
        m.pmesh->areas[i] = static_cast<unsigned char>(area);
        m.pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }
    dtNavMeshCreateParams params{};
    params.verts = m.pmesh->verts;
    params.vertCount = m.pmesh->nverts;
    params.polys = m.pmesh->polys;
    params.polyAreas = m.pmesh->areas;
    params.polyFlags = m.pmesh->flags;
    params.polyCount = m.pmesh->npolys;
    params.nvp = m.pmesh->nvp;
    params.detailMeshes = m.dmesh->meshes;
    params.detailVerts = m.dmesh->verts;
    params.detailVertsCount = m.dmesh->nverts;
    params.detailTris = m.dmesh->tris;
    params.detailTriCount = m.dmesh->ntris;
    // These three are in metres, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = tx;
    params.tileY = ty;
    // Recast has already taken the border off these bounds, so they are the tile's own and not
    // those in cfg.
    rcVcopy(params.bmin, m.pmesh->bmin);
    rcVcopy(params.bmax, m.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        job.error = "Detour tile data failed";
        return false;
    }
    // Detour allocated the buffer, so it is copied into the tile and given back with dtFree(), not
    // delete.
    job.tile = {tx, ty, std::vector<unsigned char>(data, data + size)};
    dtFree(data);
    job.hasTile = true;
    job.polygons = m.pmesh->npolys;
    return true;
}

void NavMeshBuilder::MarkWater(rcHeightfield& hf, const rcConfig& cfg) const {
    // Shallow water (fords) is walked, at a cost. Deeper ground is not walked:
    // its floor is lifted to the surface as open water, where there is head
    // room above the surface (not under a low bridge).
    const float surface = (waterHeight_ - cfg.bmin[1]) / cfg.ch;
    // Heights in spans are cells above cfg.bmin[1]. With water 11.1 m above that and cells of 0.2
    // m, 55.5 rounds down to 55, so the lifted floor never rises above the water.
    const int surfaceCell = static_cast<int>(std::floor(surface));
    for (int i = 0; i < hf.width * hf.height; ++i)
        for (rcSpan* span = hf.spans[i]; span; span = span->next) {
            if (span->area == RC_NULL_AREA) continue;
            const float top = cfg.bmin[1] + span->smax * cfg.ch;
            if (top >= waterHeight_) continue;
            // With water at 10 m and a maxWaterDepth of 1 m, ground at 9.4 m is a ford and ground
            // at 7 m goes on to the test below.
            if (top >= waterHeight_ - settings_.maxWaterDepth) {
                span->area = RC_AREA_SHALLOW;
                continue;
            }
            // The surface must lie above the old top, fit the span's limited height field and
            // leave an agent's height below the next span. With the surface at 55 and a
            // walkableHeight of 10, that span may start at 65 or higher. A floor under another
            // sunken floor fails this, so a column gets open water at most once.
            const bool headRoom =
                surfaceCell > static_cast<int>(span->smax) && surfaceCell < RC_SPAN_MAX_HEIGHT &&
                (!span->next || static_cast<int>(span->next->smin) >= surfaceCell + cfg.walkableHeight);
            if (headRoom) {
                // The span becomes solid up to the surface, so the later stages treat the water
                // like a floor.
                span->smax = static_cast<unsigned int>(surfaceCell);
                span->area = RC_AREA_WATER;
            } else {
                span->area = RC_NULL_AREA;
            }
        }
}

bool NavMeshBuilder::ErodeWater(rcContext& ctx, const rcConfig& cfg, rcCompactHeightfield& chf) const {
    // Open water alone is eroded by the boat's radius (less the walkers'
    // erosion that follows for every area); the other areas are put back.
    const int cells = static_cast<int>(std::ceil(settings_.boatRadius / cfg.cs)) - cfg.walkableRadius;
    // The common erosion is already wide enough for the boat.
    if (cells <= 0) return true;
    // Recast erodes all areas alike, so the areas are saved first and whatever was not open water
    // is restored afterwards.
    std::vector<unsigned char> before(chf.areas, chf.areas + chf.spanCount);
    if (!rcErodeWalkableArea(&ctx, cells, chf)) return false;
    for (int i = 0; i < chf.spanCount; ++i)
        if (before[static_cast<size_t>(i)] != RC_AREA_WATER) chf.areas[i] = before[static_cast<size_t>(i)];
    return true;
}

// Returns false with `error` set when nothing can be built. `out` is cleared only after the checks
// and may hold some tiles when a later one fails, so it is meaningful only on true.
bool NavMeshBuilder::Build(NavBuildResult& out, std::string& error,
                           const NavMesh::ProgressCallback& progress) const {
    if (!HasGeometry()) {
        error = "no walkable geometry (static colliders on the walkable layers, or a terrain)";
        return false;
    }
    if (settings_.agentHeight < 3 * settings_.cellHeight || settings_.tileSize < 16 ||
        settings_.cellSize <= 0) {
        error =
            "navigation settings out of range (agent under 3 cells tall, tiles under 16 cells, or no cell "
            "size)";
        return false;
    }
    const int tileCount = tilesX_ * tilesZ_;
    // Finds the smallest power of two that holds the tiles: 300 tiles take 9 bits (512), which
    // leaves 13 bits, or 8192 polygons per tile.
    int tileBits = 0;
    while ((1 << tileBits) < tileCount) ++tileBits;
    // 32-bit polygon refs: tile and polygon ids share 22 bits (10 stay for the salt).
    const int polyBits = std::min(22 - tileBits, 16);
    // Fewer than 8 bits are left once the level has more than 16384 tiles.
    if (polyBits < 8) {
        error =
            "the level needs " + std::to_string(tileCount) + " navigation tiles, more than 32-bit ids allow";
        return false;
    }
    out = {};
    dtNavMeshParams& p = out.params;
    // Must be the same origin and tile size that BuildTile() places its tiles by.
    p.orig[0] = bmin_[0], p.orig[1] = bmin_[1], p.orig[2] = bmin_[2];
    p.tileWidth = p.tileHeight = settings_.tileSize * settings_.cellSize;
    p.maxTiles = 1 << tileBits;
    p.maxPolys = 1 << polyBits;

    // Every tile on the worker threads; the calling thread reports progress.
    std::vector<TileJob> jobs(static_cast<size_t>(tileCount));
    // `next` hands each tile index to one worker, so no two threads write the same job. `done`
    // counts finished tiles for the progress report.
    std::atomic<int> next{0}, done{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        // Each worker stops at its first index past the end, or after a failure elsewhere; a tile
        // already begun is still finished.
        for (int i; (i = next.fetch_add(1)) < tileCount && !failed;) {
            if (!BuildTile(i % tilesX_, i / tilesX_, jobs[static_cast<size_t>(i)])) failed = true;
            done.fetch_add(1);
        }
    };
    const int threads = std::min(NavMesh::BuildThreads(), tileCount);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(work);
    int reported = -1;
    // `failed` has to end the wait too, because workers then quit and `done` may never reach
    // tileCount.
    while (done.load() < tileCount && !failed) {
        int now = done.load();
        // Reports in steps of 5%: 30 of 200 tiles is step 3. The callback runs on the calling
        // thread and not on the workers, so it needs no locking against them.
        if (progress && now * 20 / tileCount != reported) {
            reported = now * 20 / tileCount;
            progress(static_cast<float>(now) / tileCount, "tiles");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The jobs may be read only after this, and the threads must be joined on failure as well,
    // since they use locals of this function.
    for (std::thread& t : pool) t.join();
    // Goes by tile index, not by order of completion, so the list of tiles is the same for any
    // thread count.
    for (TileJob& job : jobs) {
        if (!job.error.empty()) {
            error =
                "tile " + std::to_string(job.tile.x) + ", " + std::to_string(job.tile.y) + ": " + job.error;
            return false;
        }
        if (!job.hasTile) continue;
        // Polygons beyond the limit would have no number in the bits reserved for them.
        if (job.polygons > p.maxPolys) {
            error = "a navigation tile has " + std::to_string(job.polygons) +
                    " polygons, over the limit of " + std::to_string(p.maxPolys) +
                    " (simplify the level or use smaller tiles)";
            return false;
        }
        out.polygons += job.polygons;
        out.tiles.push_back(std::move(job.tile));
    }
    if (progress) progress(1.0f, "tiles");
    return true;
}
