// Registry range queries with 1,000 soldiers: the grid against the full scan.
#include <benchmark/benchmark.h>

#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "match/ActorManager.h"
#include "match/GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {
// Benchmarks query through the static functions of ActorManager, so a Battlefield only has to stay
// alive while they run. The registry pointer refers to a component in the engine's scene, and the
// probes are copied positions of registered soldiers, so every query is centred where a soldier
// stood.
struct Battlefield {
    Engine engine;
    ActorManager* registry = nullptr;
    std::vector<Vec3> probes;

    explicit Battlefield(int soldiers) {
        Log::SetQuiet(true);
        RegisterAllTypes();
        Scene& scene = engine.ActiveScene();
        registry = scene.CreateObject("_Managers").AddComponent<ActorManager>();
        registry->team0Bots = registry->team1Bots = 0;
        registry->StartGame();
        // The fixed seed gives each benchmark the same soldier positions, so the timings compare
        // like with like.
        Random::Seed(3);
        // 1 km x 1 km, soldiers clustered around a few fronts as in a battle.
        for (int i = 0; i < soldiers; ++i) {
            Object& o = scene.CreateObject("Soldier");
            auto* a = o.AddComponent<Actor>();
            auto* brain = o.AddComponent<AiActorController>();
            // Actor and brain refer to each other, and both links are set before the first engine
            // step.
            a->controller = Ref<ActorController>(brain);
            brain->actor = Ref<Actor>(a);
            Vec3 front(Random::Range(-400.0f, 400.0f), 0, Random::Range(-400.0f, 400.0f));
            o.transform().SetPosition(front);
        }
        engine.Step(1.0f / 60.0f);  // register
        for (const Ref<Actor>& a : registry->actors) a->SpawnAt(a->transform().Position());
        // The modulo wraps the probes when there are fewer soldiers than probes: with 100
        // soldiers, probe 100 is soldier 0 again. It also needs at least one registered soldier,
        // so this must come after the step above.
        for (int i = 0; i < 256; ++i) probes.push_back(registry->actors[static_cast<size_t>(i) % registry->actors.size()]->Position());
    }
};

void BM_AliveActorsInRange_Grid(benchmark::State& state) {
    Battlefield field(static_cast<int>(state.range(0)));
    size_t i = 0, found = 0;
    // Time::frameCount is not advanced in this loop, so these queries share one frame.
    for (auto _ : state) {
        // The mask works as a modulo because there are 256 probes, a power of two: query 256 uses
        // probe 0 again.
        auto result = ActorManager::AliveActorsInRange(field.probes[i++ & 255], 30.0f);
        found += result.size();
        benchmark::DoNotOptimize(result);
    }
    // The average number of soldiers per result: 4,000 found in 1,000 iterations gives 4.
    state.counters["found_per_query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AliveActorsInRange_Grid)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_AliveActorsInRange_Linear(benchmark::State& state) {
    Battlefield field(static_cast<int>(state.range(0)));
    size_t i = 0;
    // Probes, order and radius match the grid benchmark, so only the search differs.
    for (auto _ : state) {
        auto result = ActorManager::AliveActorsInRangeLinear(field.probes[i++ & 255], 30.0f);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_AliveActorsInRange_Linear)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The grid's rebuild (once a frame, on the first query) plus one query.
void BM_AliveActorsInRange_FirstQueryOfAFrame(benchmark::State& state) {
    Battlefield field(static_cast<int>(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        // No engine step runs in the loop, so the frame count is advanced by hand to make each
        // query the first of its frame.
        ++Time::frameCount;
        auto result = ActorManager::AliveActorsInRange(field.probes[i++ & 255], 30.0f);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_AliveActorsInRange_FirstQueryOfAFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
