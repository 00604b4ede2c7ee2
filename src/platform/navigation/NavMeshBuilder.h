#pragma once
// Internal: turns a scene's static walkable geometry into Detour tile data.
// Construction gathers the geometry (terrain heightfields and the triangles of
// static colliders on the settings' layers) and hashes it with every setting;
// Build() voxelises the tiles in parallel, each on its own thread with its own
// Recast context, so the result never depends on the thread count.
#include <DetourNavMesh.h>
#include <Recast.h>

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMesh.h"

class TerrainCollider;

struct NavTile {
    int x = 0, y = 0;
    std::vector<unsigned char> data;  // dtCreateNavMeshData output
};

struct NavBuildResult {
    dtNavMeshParams params{};
    std::vector<NavTile> tiles;
    int polygons = 0;
};

class NavMeshBuilder {
public:
    // Recast area ids (0 is "not walkable").
    static constexpr unsigned char RC_AREA_GROUND = 63;
    static constexpr unsigned char RC_AREA_SHALLOW = 10;
    static constexpr unsigned char RC_AREA_WATER = 20;

    NavMeshBuilder(Scene& scene, const NavMeshSettings& settings);

    bool HasGeometry() const { return !tris_.empty() || !terrains_.empty(); }
    // Hash of FORMAT_VERSION, every setting and all the geometry: the cache key.
    uint64_t Key() const { return key_; }
    bool Build(NavBuildResult& out, std::string& error, const NavMesh::ProgressCallback& progress) const;

private:
    // A solid collider: walkable voxels inside it (surfaces of a closed mesh
    // enclose empty voxels) are dropped.
    struct Solid {
        Vec3 center{0, 0, 0};
        Quat inverseRotation{1, 0, 0, 0};
        Vec3 half{0, 0, 0};  // box half extents; for capsules x is the radius and y the half segment
        bool capsule = false;
        bool Contains(const Vec3& p) const;
    };
    struct TileJob;
    bool BuildTile(int tx, int ty, TileJob& job) const;
    int BorderCells() const;
    void MarkWater(rcHeightfield& hf, const rcConfig& cfg) const;
    bool ErodeWater(rcContext& ctx, const rcConfig& cfg, rcCompactHeightfield& chf) const;
    void HashAll();

    NavMeshSettings settings_;
    std::vector<float> verts_;  // x, y, z
    std::vector<int> tris_;     // three vertex indices each
    std::vector<const TerrainCollider*> terrains_;
    std::vector<std::vector<int>> tileTris_;  // triangles touching each tile (with its border)
    std::vector<Solid> solids_;
    std::vector<std::vector<int>> tileSolids_;
    float bmin_[3] = {0, 0, 0}, bmax_[3] = {0, 0, 0};
    int tilesX_ = 0, tilesZ_ = 0;
    bool hasWater_ = false;
    float waterHeight_ = 0;
    uint64_t key_ = 0;
};
