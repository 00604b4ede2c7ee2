/*
 * Answers navigation queries for the active scene by finding its NavigationSystem and handing the
 * work on. Queries for points, paths, rays and outlines go through Ready(), which has the mesh
 * built first, so the first of them can take as long as a build. IsReady(), Settings() and
 * LastReport() do not ask for a build and fall back to false or default values without a system.
 * The progress callback, cache folder and thread count are statics shared by the whole process,
 * not kept per scene.
 */
#include "platform/navigation/NavMesh.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "platform/core/Log.h"
#include "platform/navigation/NavigationSystem.h"

namespace nav_detail {

NavMesh::ProgressCallback& Progress() {
    // Without a callback the progress goes to the log, a line per quarter.
    static NavMesh::ProgressCallback callback = [](float fraction, std::string_view stage) {
        static int last = -1;
        // A fraction of 0.6 is quarter 2 and logs "60%"; later calls stay silent until 0.75. A
        // fraction of 0 forgets the last quarter, so a second build logs from its start again.
        int quarter = static_cast<int>(fraction * 4.0f);
        if (fraction <= 0.0f) last = -1;
        if (quarter == last) return;
        last = quarter;
        Log::Info("Navigation mesh: ", stage, " ", static_cast<int>(fraction * 100.0f), "%");
    };
    return callback;
}

std::string& CacheOverride() {
    static std::string folder;
    return folder;
}

int& BuildThreadsSetting() {
    static int threads = 0;
    return threads;
}

}  // namespace nav_detail

namespace {

NavigationSystem* Ready() {
    NavigationSystem* s = NavigationSystem::Of(Scene::Active());
    return s && s->EnsureBuilt() ? s : nullptr;
}

}  // namespace

float NavPath::Length() const {
    float d = 0;
    for (size_t i = 1; i < corners.size(); ++i) d += math::Distance(corners[i - 1], corners[i]);
    return d;
}

void NavMesh::SetProgressCallback(ProgressCallback callback) {
    // An empty callback is replaced by one that does nothing, so passing null silences progress
    // and does not bring the log lines back.
    if (callback)
        nav_detail::Progress() = std::move(callback);
    else
        nav_detail::Progress() = [](float, std::string_view) {};
}

bool NavMesh::SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = {};
    NavigationSystem* s = Ready();
    if (!s || maxDistance <= 0.0f) return false;
    dtPolyRef ref;
    Vec3 p;
    if (!s->Nearest(source, Vec3(maxDistance), areaMask, ref, p)) return false;
    // The search takes an extent per axis, and the corners of such a box lie farther out than its
    // sides, so the straight distance is checked as well.
    float d = math::Distance(source, p);
    if (d > maxDistance) return false;
    hit = {p, d, true};
    return true;
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, NavPath& path, int areaMask) {
    path = {};
    NavigationSystem* s = Ready();
    if (!s) return false;
    std::vector<dtPolyRef> polys;
    Vec3 start, end;
    dtPolyRef startRef;
    path.status = s->FindPath(from, to, areaMask, polys, start, end, startRef);
    // A Partial path counts as success; callers that must reach `to` have to look at path.status.
    if (path.status == NavPathStatus::Invalid) return false;
    s->StraightPath(start, end, polys, path.corners);
    return true;
}

bool NavMesh::Raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit, int areaMask) {
    hit = {};
    NavigationSystem* s = Ready();
    return s && s->Raycast(from, to, areaMask, hit);
}

bool NavMesh::Build(const NavMeshSettings& settings, std::string* error) {
    NavigationSystem* s = NavigationSystem::Of(Scene::Active());
    if (!s) {
        if (error) *error = "no active scene";
        return false;
    }
    return s->Build(settings, error);
}

bool NavMesh::IsReady() {
    NavigationSystem* s = NavigationSystem::Of(Scene::Active());
    return s && s->Ready();
}

std::vector<NavBoundaryEdge> NavMesh::BoundaryEdges() {
    NavigationSystem* s = Ready();
    return s ? s->BoundaryEdges() : std::vector<NavBoundaryEdge>{};
}

NavMeshSettings NavMesh::Settings() {
    NavigationSystem* s = NavigationSystem::Of(Scene::Active());
    return s ? s->Settings() : NavMeshSettings{};
}

NavMesh::Report NavMesh::LastReport() {
    NavigationSystem* s = NavigationSystem::Of(Scene::Active());
    return s ? s->LastReport() : Report{};
}

std::string NavMesh::CacheFolder() {
    if (!nav_detail::CacheOverride().empty()) return nav_detail::CacheOverride();
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/frontline";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/frontline";
    return "";
}

void NavMesh::SetCacheFolder(std::string folder) {
    nav_detail::CacheOverride() = std::move(folder);
}

void NavMesh::SetBuildThreads(int threads) {
    // Negative counts become 0, which means automatic.
    nav_detail::BuildThreadsSetting() = std::max(threads, 0);
}

int NavMesh::BuildThreads() {
    const int set = nav_detail::BuildThreadsSetting();
    // hardware_concurrency() may return 0 when the count is unknown, hence the lower bound of 1.
    // The cap of 16 holds for the automatic count alone: a setting of 32 gives 32.
    return set > 0 ? set : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
}
