// Navigation on the valley level: path queries of about 300 m, 200 agents
// updated per frame, and the mesh's first build and cached load.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "match/GameTypes.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/render/MeshRenderer.h"

namespace {

// Times path queries, water searches, agent updates and mesh loading on one level. The query and
// agent benchmarks share a single engine, which Valley() loads on first use, and draw their inputs
// from MeshPoints() with fixed seeds, so runs are comparable. The build benchmark calls Valley()
// for its setup too, then loads further engines through LoadValley(). The cache folder carries the
// process id, which keeps concurrent runs apart, and main() deletes it at the end.
std::filesystem::path CacheFolder() {
    return std::filesystem::temp_directory_path() / ("frontline-bench-nav-" + std::to_string(::getpid()));
}

std::unique_ptr<Engine> LoadValley() {
    auto e = std::make_unique<Engine>();
    std::string error;
    if (!ContentLoader::Install(*e, error) ||
        !e->scenes.LoadSceneNow(e->scenes.BuildIndexOf("valley"), &error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        std::exit(1);
    }
    e->Step(1.0f / 60.0f);  // the level starts: its mesh is built or loaded
    return e;
}

// The static's initialiser runs once. Types and the cache folder have to be set before
// LoadValley(), because the level's first step already builds or loads the mesh.
Engine& Valley() {
    static std::unique_ptr<Engine> engine = [] {
        Log::SetQuiet(true);
        RegisterAllTypes();
        TypeRegistry::Register<MeshRenderer>();
        NavMesh::SetCacheFolder(CacheFolder().string());
        return LoadValley();
    }();
    return *engine;
}

// Random points on the mesh.
std::vector<Vec3> MeshPoints(int count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(-215, 215);
    std::vector<Vec3> out;
    // Points with no mesh within 15 m are dropped and drawn again, so the loop ends only once a
    // loaded mesh has yielded `count` hits.
    while (static_cast<int>(out.size()) < count) {
        NavMeshHit hit;
        if (NavMesh::SamplePosition(Vec3(coord(rng), 15, coord(rng)), hit, 15.0f))
            out.push_back(hit.position);
    }
    return out;
}

void BM_PathQuery300m(benchmark::State& state) {
    Valley();
    std::vector<Vec3> points = MeshPoints(2000, 3);
    std::vector<std::pair<Vec3, Vec3>> pairs;
    // Each start gives at most one pair: it tries every 37th later point (for i = 0: 1, 38, 75)
    // and stops at the first 280 to 320 m away in a straight line.
    for (size_t i = 0; i < points.size() && pairs.size() < 256; ++i)
        for (size_t j = i + 1; j < points.size() && pairs.size() < 256; j += 37) {
            float d = math::Distance(points[i], points[j]);
            if (d > 280 && d < 320) {
                pairs.emplace_back(points[i], points[j]);
                break;
            }
        }
    size_t i = 0, complete = 0;
    double length = 0;
    for (auto _ : state) {
        const auto& [a, b] = pairs[i++ % pairs.size()];
        NavPath path;
        NavMesh::CalculatePath(a, b, path);
        complete += path.status == NavPathStatus::Complete;
        length += path.Length();
        benchmark::DoNotOptimize(path);
    }
    // `i` has counted the iterations, so this is the share of queries that reached their goal.
    state.counters["complete"] = static_cast<double>(complete) / std::max<size_t>(i, 1);
    state.counters["mean_path_m"] = length / std::max<size_t>(i, 1);
}
BENCHMARK(BM_PathQuery300m);

// A boat driver's landing: the open water nearest a goal anywhere on the level.
void BM_BoatLandingSearch(benchmark::State& state) {
    Valley();
    std::vector<Vec3> goals = MeshPoints(256, 5);
    size_t i = 0, found = 0;
    for (auto _ : state) {
        NavMeshHit hit;
        found += NavMesh::SamplePosition(goals[i++ % goals.size()], hit, 200.0f, NavMesh::WATER_AREAS);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(std::max<size_t>(i, 1));
}
BENCHMARK(BM_BoatLandingSearch)->Unit(benchmark::kMicrosecond);

// 200 walkers on their way across the map; the time is the navigation update
// of one frame (paths, crowd steering and avoidance, writing positions).
void BM_Agents200(benchmark::State& state) {
    Engine& e = Valley();
    Scene& scene = e.ActiveScene();
    std::vector<Vec3> starts = MeshPoints(200, 11), goals = MeshPoints(400, 12);
    std::vector<NavAgent*> agents;
    for (size_t i = 0; i < starts.size(); ++i) {
        Object& o = scene.CreateObject("Walker");
        o.transform().SetPosition(starts[i]);
        agents.push_back(o.AddComponent<NavAgent>());
    }
    e.Step(1.0f / 60.0f);
    for (size_t i = 0; i < agents.size(); ++i) agents[i]->SetDestination(goals[i]);
    for (int i = 0; i < 30; ++i) e.Step(1.0f / 60.0f);
    int systems = e.profile.StepIndex("systems");
    // Goals 0 to 199 are the first destinations; replacements start at 200 and wrap to 0 after
    // 399.
    size_t next = 200;
    for (auto _ : state) {
        e.Step(1.0f / 60.0f);
        // Only the "systems" step of the frame counts, converted from milliseconds to the seconds
        // the library expects.
        state.SetIterationTime(e.profile.Steps()[systems].lastMs / 1000.0);
        state.PauseTiming();
        // Walkers about to arrive get a new goal, otherwise the crowd would come to rest and the
        // load would fall.
        for (NavAgent* a : agents)
            if (a->hasPath() && a->remainingDistance() < 2.0f)
                a->SetDestination(goals[next++ % goals.size()]);
        state.ResumeTiming();
    }
    // The engine outlives this call and the library may call the function again, so walkers left
    // behind would add to the next measurement.
    for (NavAgent* a : agents) scene.Destroy(a->object());
    e.Step(1.0f / 60.0f);
}
BENCHMARK(BM_Agents200)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The mesh of the whole valley: a fresh build, then a load from the cache.
void BM_NavMeshBuild(benchmark::State& state) {
    Valley();
    bool cached = state.range(0) != 0;
    for (auto _ : state) {
        // Without the folder the load must build afresh; the cached case relies on what an earlier
        // load left there.
        if (!cached) std::filesystem::remove_all(CacheFolder());
        auto e = LoadValley();
        NavMesh::Report r = NavMesh::LastReport();
        if (r.fromCache != cached) state.SkipWithError("the cache did not behave");
        state.SetIterationTime(r.seconds);
        state.counters["tiles"] = r.tiles;
        state.counters["polygons"] = r.polygons;
    }
}
BENCHMARK(BM_NavMeshBuild)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Written out instead of using the library's macro, so that the folder can be removed after the
// last benchmark.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(CacheFolder());
    return 0;
}
