#pragma once
// The navigation mesh of the active scene (Scene::Active()): built from the
// level's static walkable geometry the first time it is needed (or when the
// level's NavMeshSurface starts), loaded from the disk cache when the same
// geometry and settings were built before.
//
// Build: terrain heightfields and static colliders on NavMeshSettings::layerMask
// (level geometry, layer 0) are voxelised tile by tile (Recast, in parallel),
// then made into Detour tiles. Progress is reported through the callback
// (headless runs log it; the game's loading screen draws it). The cache lives
// in $XDG_CACHE_HOME/frontline/ (or ~/.cache/frontline/), one file per
// build, named by a hash of the geometry, every setting and FORMAT_VERSION.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/navigation/NavMeshSettings.h"

enum class NavPathStatus {
    Complete,  // reaches the destination
    Partial,   // ends at the reachable point closest to it
    Invalid,   // no path (start or destination is not near the mesh)
};

struct NavMeshHit {
    Vec3 position{0, 0, 0};  // nearest point on the mesh
    float distance = 0;      // m from the query point
    bool hit = false;
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;  // from the start to the end, where the path turns
    float Length() const;
};

// One edge of the walkable area's outline: a polygon side with no neighbour.
struct NavBoundaryEdge {
    Vec3 a{0, 0, 0}, b{0, 0, 0};  // its ends
    Vec3 center{0, 0, 0};         // the centre of its polygon (the inside)
    int area = 0;                 // the polygon's area (AREA_GROUND, AREA_SHALLOW_WATER, AREA_WATER)
};

class NavMesh {
public:
    static constexpr uint32_t FORMAT_VERSION = 3;  // bump when the cache layout or the build changes
    static constexpr int MAX_POLYS_PER_PATH = 2048;
    static constexpr int AREA_GROUND = 0;
    static constexpr int AREA_SHALLOW_WATER = 1;
    // Open water too deep to wade, at the surface: where boats go.
    static constexpr int AREA_WATER = 2;
    static constexpr int ALL_AREAS = -1;  // area masks: bit n allows area n
    static constexpr int WALKABLE_AREAS = (1 << AREA_GROUND) | (1 << AREA_SHALLOW_WATER);
    static constexpr int WATER_AREAS = 1 << AREA_WATER;

    // fraction 0..1 and what is being done ("geometry", "tiles", "cache").
    using ProgressCallback = std::function<void(float fraction, std::string_view stage)>;
    static void SetProgressCallback(ProgressCallback callback);

    // Nearest point of the mesh within `maxDistance` of `source`.
    static bool SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance,
                               int areaMask = WALKABLE_AREAS);
    // A path between two points; `to` need not be on the mesh (the path then
    // ends at the closest reachable point and is Partial). False when Invalid.
    static bool CalculatePath(const Vec3& from, const Vec3& to, NavPath& path, int areaMask = WALKABLE_AREAS);
    // Walks a straight line on the mesh from `from` toward `to`; true (with the
    // stopping point in `hit`) when an edge of the mesh blocks it.
    static bool Raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit, int areaMask = WALKABLE_AREAS);

    // Builds (or loads) the active scene's mesh now; false with `error` when it cannot.
    static bool Build(const NavMeshSettings& settings, std::string* error = nullptr);
    static bool IsReady();
    // Every outline edge of the active scene's mesh (building it if needed).
    static std::vector<NavBoundaryEdge> BoundaryEdges();
    // The settings of the mesh built last (its agent radius, its layer mask).
    static NavMeshSettings Settings();
    // What the last build did, for logs and tests.
    struct Report {
        bool fromCache = false;
        int tiles = 0;
        int polygons = 0;
        double seconds = 0;
        uint64_t key = 0;
        std::string cacheFile;
    };
    static Report LastReport();

    // The cache folder: $XDG_CACHE_HOME/frontline, else ~/.cache/frontline;
    // SetCacheFolder overrides it ("" restores the default).
    static std::string CacheFolder();
    static void SetCacheFolder(std::string folder);
    // Worker threads of a mesh build (0: one per core, at most 16). The mesh,
    // and so every battle on it, is the same on any count.
    static void SetBuildThreads(int threads);
    static int BuildThreads();
};
