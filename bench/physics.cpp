// Physics queries on the valley level: ray casts against level geometry
// (terrain and props), the per-cast median and 99th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include "match/GameTypes.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/terrain/Terrain.h"

namespace {

// The valley, loaded once for every benchmark of this program.
Engine& Valley() {
    static std::unique_ptr<Engine> engine = [] {
        Log::SetQuiet(true);
        auto e = std::make_unique<Engine>();
        RegisterAllTypes();
        TypeRegistry::Register<MeshRenderer>();
        std::string error;
        if (!ContentLoader::Install(*e, error) ||
            !e->scenes.LoadSceneNow(e->scenes.BuildIndexOf("valley"), &error)) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            std::exit(1);
        }
        for (int i = 0; i < 3; ++i) e->Step(1.0f / 60.0f);
        return e;
    }();
    return *engine;
}

// Casts from head height over random ground, in random directions a little
// below the horizon (what sight and fire rays look like), up to 300 m.
void BM_RaycastLevel(benchmark::State& state) {
    Engine& e = Valley();
    Terrain* terrain = e.ActiveScene().FindObjectOfType<Terrain>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-220, 220), angle(0, 2 * math::PI), pitch(-0.25f, 0.05f);
    std::vector<std::pair<Vec3, Vec3>> rays(4096);
    for (auto& [origin, dir] : rays) {
        float x = coord(rng), z = coord(rng), a = angle(rng), p = pitch(rng);
        origin = Vec3(x, terrain->HeightAt(x, z) + 1.7f, z);
        dir = glm::normalize(Vec3(std::cos(a), p, std::sin(a)));
    }
    Physics::Raycast(rays[0].first, rays[0].second, 1.0f);  // the frame's first query syncs
    std::vector<double> ns;
    ns.reserve(1 << 20);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto& [origin, dir] = rays[i++ & 4095];
        RaycastHit hit;
        auto t0 = std::chrono::steady_clock::now();
        bool h = Physics::Raycast(origin, dir, hit, 300.0f, Layers::MASK_LEVEL);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(h);
        hits += h;
        if (ns.size() < ns.capacity())
            ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    std::sort(ns.begin(), ns.end());
    if (!ns.empty()) {
        state.counters["median_us"] = ns[ns.size() / 2] / 1000.0;
        state.counters["p99_us"] = ns[ns.size() * 99 / 100] / 1000.0;
    }
    state.counters["hit_fraction"] = static_cast<double>(hits) / std::max<size_t>(i, 1);
}
BENCHMARK(BM_RaycastLevel);

// The ground probe bots make: a 0.3 m sphere cast 15 m down.
void BM_SphereCastGround(benchmark::State& state) {
    Engine& e = Valley();
    Terrain* terrain = e.ActiveScene().FindObjectOfType<Terrain>();
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> coord(-220, 220);
    std::vector<Vec3> origins(4096);
    for (Vec3& o : origins) {
        float x = coord(rng), z = coord(rng);
        o = Vec3(x, terrain->HeightAt(x, z) + 1.5f, z);
    }
    size_t i = 0;
    for (auto _ : state) {
        RaycastHit hit;
        benchmark::DoNotOptimize(
            Physics::SphereCast(origins[i++ & 4095], 0.3f, math::DOWN, hit, 15.0f, Layers::MASK_LEVEL));
    }
}
BENCHMARK(BM_SphereCastGround);

// One physics step of the level at rest: following the static colliders'
// transforms, stepping Bullet, the collision reports.
void BM_PhysicsStepLevel(benchmark::State& state) {
    Engine& e = Valley();
    Scene& scene = e.ActiveScene();
    int physics = e.profile.StepIndex("physics");
    for (auto _ : state) {
        e.Step(1.0f / 60.0f);
        state.SetIterationTime(e.profile.Steps()[physics].lastMs / 1000.0);
    }
    state.counters["objects"] = static_cast<double>(scene.ObjectCount());
}
BENCHMARK(BM_PhysicsStepLevel)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
