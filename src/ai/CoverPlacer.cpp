/*
 * Fills a level with cover points by probing the outline of the navigation mesh, or by reading
 * back a text cache of an earlier run. EnsureCoverPoints picks the source; Generate turns edges
 * into samples, samples into a cover type and a placed object, then thins out the result. Objects
 * are parented to the placer and listed in newCoverPoints, and both must stay in step, since
 * pruning, encoding and the returned counts work from the list while clean-up works from the
 * children. Generated points also pass through the cache's text form before EnsureCoverPoints
 * returns.
 */
#include "ai/CoverPlacer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Physics.h"
#include "vehicles/WaterLevel.h"

void CoverPlacer::DeclareFields(FieldTable<CoverPlacer>& f) {
    f.Add("useCache", &CoverPlacer::useCache);
}

// ---- run time ---------------------------------------------------------------

int CoverPlacer::EnsureCoverPoints() {
    // Direct children carrying a CoverPoint take precedence over the cache and generation, so once
    // a call has left points behind, a second call just counts them.
    int own = 0;
    for (Transform* c : transform().Children())
        if (c->object().GetComponent<CoverPoint>()) ++own;
    if (own > 0) return own;
    // Boundary edges are enough to generate from even when the mesh is not ready; CacheFile then
    // returns an empty path, so nothing is loaded or saved.
    if (!NavMesh::IsReady() && NavMesh::BoundaryEdges().empty()) return 0;
    const std::string file = useCache ? CacheFile() : std::string();
    if (!file.empty() && LoadCache(file)) return static_cast<int>(newCoverPoints.size());
    Generate();
    // The run that made the points plays with what the cache gives back, as
    // every later run will: the same level and seed give the same log whether
    // the cache was there or not.
    const std::string text = EncodeCache();
    std::istringstream again(text);
    ReadCache(again);
    if (!file.empty() && !SaveCache(file, text)) Log::Warning("Cover points not cached: ", file);
    return static_cast<int>(newCoverPoints.size());
}

// Neither reads nor writes the cache, so points made this way keep their unrounded positions and
// directions.
void CoverPlacer::ScanAndGenerate() {
    Log::Info("Scanning pathfinding.");
    NavMesh::Build(NavMesh::Settings());
    Log::Info("Scan complete, generating cover & penalties.");
    Generate();
    Log::Info("Generate complete.");
}

// ---- generation ---------------------------------------------------------------

void CoverPlacer::Generate() {
    const float water = WaterLevel::height;
    Log::Info("Water height: ", water);
    nEdges = nUnderWater = 0;
    DestroyCoverPoints();
    const std::vector<NavBoundaryEdge> edges = NavMesh::BoundaryEdges();
    const NavMeshSettings settings = NavMesh::Settings();
    // Must be set before the loop: every probe in FindCoverPoints uses this radius and mask.
    radius_ = settings.agentRadius;
    layerMask_ = settings.layerMask;
    // An edge is dropped only when both ends are at or below the water, so a bank running down
    // into it is still probed. Edges outside AREA_GROUND are added to the same counter.
    for (const NavBoundaryEdge& e : edges) {
        // Nobody takes cover standing in a river.
        if (e.area != NavMesh::AREA_GROUND || (e.a.y <= water && e.b.y <= water)) {
            ++nUnderWater;
            continue;
        }
        ++nEdges;
        FindCoverPoints(e.a, e.b, e.center);
    }
    // Waits until all edges are done, because the skip in FindCoverPoints works within one edge
    // and cannot see points made on its neighbours.
    PruneCloseCoverPoints();
    Log::Info("--- Infantry Graph ---");
    Log::Info("Edges: ", nEdges);
    Log::Info("Underwater: ", nUnderWater);
    Log::Info("Cover points: ", newCoverPoints.size());
}

void CoverPlacer::FindCoverPoints(const Vec3& a, const Vec3& b, const Vec3& center) {
    const float length = math::Distance(a, b);
    if (length < 1e-4f) return;
    // Rounding up keeps samples at most 5 cm apart: a 0.12 m edge gives ceil(2.4) = 3 samples,
    // 0.04 m apart, at 0, 0.04 and 0.08. The end `b` is not sampled.
    const int count = static_cast<int>(std::ceil(length / COVER_POINT_SAMPLE_SPACING));
    const Vec3 step = (b - a) / static_cast<float>(count);
    // Outward: across the edge, away from the polygon's centre.
    Vec3 n = math::Cross(step, math::UP);
    if (math::Dot(a - center, n) < 0) n = -n;
    n.y = 0;
    n = math::Normalized(n);
    // A vertical edge has no horizontal normal, hence no direction to protect against.
    if (math::SqrLength(n) < 0.5f) return;
    for (int k = 0; k < count; ++k) {
        RaycastHit ground;
        // The ray starts 2 m above the edge and reaches 8 m below it, putting the sample on the
        // real ground instead of the mesh's approximation.
        if (!Physics::Raycast(a + step * static_cast<float>(k) + Vec3(0, 2, 0), math::DOWN, ground, 10.0f,
                              layerMask_))
            continue;
        CoverPoint::CoverType type;
        if (SuitableCoverPoint(ground.point, n, 2.0f * radius_, type)) {
            GenerateCoverPoint(ground.point, n, type);
            // Together with the loop's own increment, a point found at k = 3 makes k = 24 the next
            // sample.
            k += FOUND_POINT_SKIP_SAMPLES;
        }
    }
}

// `type` is set ahead of each probe so that a successful return carries the matching stance; after
// a false return it holds just the last one tried. With an agent radius of 0.5, `d` is 1 m and the
// upper probes reach 3 m.
bool CoverPlacer::SuitableCoverPoint(const Vec3& p, const Vec3& o, float d,
                                     CoverPoint::CoverType& type) const {
    type = CoverPoint::CoverType::Crouch;
    // Something upright at waist height, or this is no cover (a hillside that
    // rises past the mesh's slope limit shields nobody).
    RaycastHit hit;
    if (!Physics::Raycast(p + Vec3(0, COVER_POINT_LOW_HEIGHT, 0), o, hit, d, layerMask_) ||
        hit.normal.y > MAX_OBSTACLE_NORMAL_Y)
        return false;
    const Vec3 high = p + Vec3(0, COVER_POINT_HIGH_HEIGHT, 0);
    // Open above: low enough to fire over.
    if (!Physics::SphereCast(high, SPHERECAST_RADIUS, o, hit, 3.0f * d, layerMask_)) return true;
    // A soldier facing o leans out to the right, else to the left; walled in on both sides is no cover.
    const Vec3 right = math::Cross(math::UP, o) * LEAN_DISTANCE;  // the right of a soldier facing o
    type = CoverPoint::CoverType::LeanRight;
    if (!Physics::SphereCast(high + right, SPHERECAST_RADIUS, o, hit, 3.0f * d, layerMask_)) return true;
    type = CoverPoint::CoverType::LeanLeft;
    return !Physics::SphereCast(high - right, SPHERECAST_RADIUS, o, hit, 3.0f * d, layerMask_);
}

CoverPoint* CoverPlacer::GenerateCoverPoint(Vec3 p, const Vec3& o, CoverPoint::CoverType type) {
    RaycastHit hit;
    // From a little inside the walkable side, so that the sphere does not
    // start in the obstacle it is looking for (the mesh's edge is closer to it
    // than the sphere's radius).
    const Vec3 from = p + Vec3(0, 0.5f, 0) - o * SPHERECAST_PLAYER_RADIUS;
    if (Physics::SphereCast(from, SPHERECAST_PLAYER_RADIUS, o, hit, PLACEMENT_REACH, layerMask_)) {
        // Stands the point half a metre short of the obstacle: facing +x with a hit at x = 10.3,
        // it ends up at x = 9.8. Only x and z are taken, so the height stays that of the ground
        // sample; without a hit the sample itself is used.
        const Vec3 back = hit.point - o * 0.5f;
        p.x = back.x;
        p.z = back.z;
    }
    Scene* scene = GetScene();
    if (!scene) return nullptr;
    Object& obj = scene->CreateObject("Cover Point");
    // Being a child of the placer is what lets EnsureCoverPoints count the point and
    // DestroyCoverPoints find it.
    obj.transform().SetParent(&transform(), false);
    obj.transform().SetPositionAndRotation(p, math::LookRotation(o, math::UP));
    auto* point = obj.AddComponent<CoverPoint>();
    point->type = type;
    newCoverPoints.emplace_back(point);
    return point;
}

// Removes a point when another remaining one protects alike within PRUNE_DISTANCE, so the later
// one survives. For three points facing the same way at 0, 0.5 and 1.0 m, the first goes because
// of the second, the second because of the third, and the third stays.
void CoverPlacer::PruneCloseCoverPoints() {
    // Iterating a copy keeps `aRef` valid while its entry is erased from the real list.
    std::vector<Ref<CoverPoint>> snapshot = newCoverPoints;
    for (const Ref<CoverPoint>& aRef : snapshot) {
        CoverPoint* a = aRef.Get();
        if (!a) continue;
        for (const Ref<CoverPoint>& bRef : std::vector<Ref<CoverPoint>>(newCoverPoints)) {
            CoverPoint* b = bRef.Get();
            if (!b || b == a) continue;
            if (a->CoversDirection(b->transform().Forward()) &&
                math::Distance(a->transform().Position(), b->transform().Position()) < PRUNE_DISTANCE) {
                std::erase(newCoverPoints, aRef);
                // At once: the registry collects the level's points right after.
                if (Scene* scene = GetScene()) scene->DestroyImmediate(a->object());
                break;
            }
        }
    }
}

void CoverPlacer::DestroyCoverPoints() {
    Scene* scene = GetScene();
    // Copied because destroying a child can alter the list being walked. Any direct child with a
    // CoverPoint goes, including those not in newCoverPoints.
    const std::vector<Transform*> children(transform().Children().begin(), transform().Children().end());
    for (Transform* c : children)
        if (scene && c->object().GetComponent<CoverPoint>()) scene->DestroyImmediate(c->object());
    newCoverPoints.clear();
}

// ---- the cache ----------------------------------------------------------------

std::string CoverPlacer::CacheFile() {
    const std::string folder = NavMesh::CacheFolder();
    const NavMesh::Report report = NavMesh::LastReport();
    if (folder.empty() || !NavMesh::IsReady()) return {};
    char name[64];
    // The key is padded to 16 hex digits: key 0x1a2b with version 2 gives
    // "cover-0000000000001a2b-v2.txt". A new mesh key or version therefore selects another file.
    std::snprintf(name, sizeof(name), "cover-%016llx-v%d.txt", static_cast<unsigned long long>(report.key),
                  CACHE_VERSION);
    return (std::filesystem::path(folder) / name).string();
}

std::string CoverPlacer::EncodeCache() const {
    std::string text =
        "FLCOVER " + std::to_string(CACHE_VERSION) + ' ' + std::to_string(newCoverPoints.size()) + '\n';
    char line[160];
    for (const Ref<CoverPoint>& ref : newCoverPoints) {
        const CoverPoint* c = ref.Get();
        if (!c) continue;
        const Vec3 p = c->transform().Position();
        const Vec3 f = c->transform().Forward();
        // A crouch point at (12.3456, 0.5, -3) facing +z becomes "12.346 0.500 -3.000 0.0000
        // 1.0000 2". The forward's y is left out, and ReadCache takes it as 0.
        std::snprintf(line, sizeof(line), "%.3f %.3f %.3f %.4f %.4f %d\n", p.x, p.y, p.z, f.x, f.z,
                      static_cast<int>(c->type));
        text += line;
    }
    return text;
}

bool CoverPlacer::SaveCache(const std::string& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Written beside the target and renamed over it, so a reader never meets a half-written cache
    // under the final name. The inner scope closes the stream before the rename.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        if (!out) return false;
    }
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

bool CoverPlacer::LoadCache(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in && ReadCache(in);
}

bool CoverPlacer::ReadCache(std::istream& in) {
    std::string magic;
    int version = 0;
    size_t count = 0;
    if (!(in >> magic >> version >> count) || magic != "FLCOVER" || version != CACHE_VERSION) return false;
    struct Entry {
        Vec3 p, f;
        int type;
    };
    // All entries are parsed before any existing point is destroyed, so malformed text leaves the
    // current points alone.
    std::vector<Entry> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        Entry e{};
        // The type is range-checked before it is cast to the enum, and one isfinite on the sum
        // covers all five numbers, since a single NaN or infinity makes the sum non-finite.
        if (!(in >> e.p.x >> e.p.y >> e.p.z >> e.f.x >> e.f.z >> e.type) || e.type < 0 || e.type > 2 ||
            !std::isfinite(e.p.x + e.p.y + e.p.z + e.f.x + e.f.z))
            return false;  // a damaged file: generate afresh
        entries.push_back(e);
    }
    DestroyCoverPoints();
    Scene* scene = GetScene();
    if (!scene) return false;
    for (const Entry& e : entries) {
        Object& obj = scene->CreateObject("Cover Point");
        obj.transform().SetParent(&transform(), false);
        // Rounding to four decimals leaves the direction slightly off unit length, as with
        // (0.7071, 0.7071), so it is normalized again.
        const Vec3 f = math::Normalized(Vec3(e.f.x, 0, e.f.z));
        obj.transform().SetPositionAndRotation(e.p, math::LookRotation(f, math::UP));
        auto* point = obj.AddComponent<CoverPoint>();
        point->type = static_cast<CoverPoint::CoverType>(e.type);
        newCoverPoints.emplace_back(point);
    }
    return true;
}
