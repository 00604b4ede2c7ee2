#pragma once
// The authoring tool of a level's cover points: it walks the outline of the
// navigation mesh, probes each edge for a wall or a low obstacle beside the
// walkable area and makes a cover point (lean left, lean right or crouch)
// looking away from the walkable side, toward the obstacle. It runs when the
// match starts and the level has no cover points of its own; the points it
// makes are kept in a file next to the navigation mesh's cache, under the
// same build key, so a level whose geometry has not changed loads them.
#include <iosfwd>
#include <string>
#include <vector>

#include "ai/CoverPoint.h"
#include "platform/core/Component.h"

struct NavBoundaryEdge;

class CoverPlacer : public Component {
    FRONTLINE_COMPONENT(CoverPlacer, Component)
public:
    static constexpr float COVER_POINT_SAMPLE_SPACING = 0.05f;  // m along an edge
    static constexpr float COVER_POINT_LOW_HEIGHT = 0.7f;       // m, the waist-high probe
    static constexpr float COVER_POINT_HIGH_HEIGHT = 1.5f;      // m, the probes over the obstacle
    static constexpr float LEAN_DISTANCE = 0.3f;                // m sideways of the lean probes
    static constexpr int FOUND_POINT_SKIP_SAMPLES = 20;         // 1 m skipped after a point
    static constexpr float SPHERECAST_RADIUS = 0.1f;
    static constexpr float SPHERECAST_PLAYER_RADIUS = 0.5f;
    static constexpr float PLACEMENT_REACH = 3.0f;         // m the placement sphere looks for the obstacle
    static constexpr float MAX_OBSTACLE_NORMAL_Y = 0.35f;  // steeper than 70°: a wall, not a slope
    static constexpr float PRUNE_DISTANCE = 0.8f;          // m between two points that protect alike
    static constexpr int CACHE_VERSION = 2;                // bump when placement changes

    std::vector<Ref<CoverPoint>> newCoverPoints;  // points made in this run
    int nEdges = 0, nUnderWater = 0;              // outline edges probed, and those skipped under water
    bool useCache = true;                         // load and keep the points next to the mesh's cache

    // Points for this level: its own children if it has any; else loaded from
    // the cache, else generated (and cached). The number of points present.
    int EnsureCoverPoints();
    // Builds the navigation mesh if needed and generates the points afresh.
    void ScanAndGenerate();
    void Generate();
    void PruneCloseCoverPoints();
    void FindCoverPoints(const Vec3& v1, const Vec3& v2, const Vec3& center);
    bool SuitableCoverPoint(const Vec3& point, const Vec3& outwards, float maxDistance,
                            CoverPoint::CoverType& type) const;
    CoverPoint* GenerateCoverPoint(Vec3 point, const Vec3& direction, CoverPoint::CoverType type);

    // The cache file of the current mesh, empty without a cache folder or mesh.
    static std::string CacheFile();
    // Writes `text` (from EncodeCache) atomically.
    static bool SaveCache(const std::string& path, const std::string& text);
    bool LoadCache(const std::string& path);
    // The points as the cache file holds them (rounded to 1 mm and 1e-4), and
    // back: false, keeping the points, on text that is not such a file.
    std::string EncodeCache() const;
    bool ReadCache(std::istream& in);

    static void DeclareFields(FieldTable<CoverPlacer>& f);

private:
    void DestroyCoverPoints();
    float radius_ = 0.5f;  // the mesh's agent radius
    int layerMask_ = 1;    // what the probes hit: the mesh's walkable geometry
};
