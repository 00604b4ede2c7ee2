// Engine core costs: per-frame dispatch of many components, and the scheduler.
#include <benchmark/benchmark.h>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {
class Ticker : public Component {
    FRONTLINE_COMPONENT(Ticker, Component)
public:
    int ticks = 0;
    void Ping() { ++ticks; }
    static void DeclareFields(FieldTable<Ticker>& f) { f.Operation("Ping", &Ticker::Ping); }

protected:
    void Update() override { ++ticks; }
};

// One frame's Update pass over N components with a trivial step.
void BM_UpdateDispatch(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    Scene& scene = engine.ActiveScene();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) scene.CreateObject("t").AddComponent<Ticker>();
    engine.Step(1.0f / 60.0f);  // starts
    for (auto _ : state) scene.RunUpdate();
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole engine frame (clocks, timers, update, physics steps, late update) over N components.
void BM_WholeFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    Scene& scene = engine.ActiveScene();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) scene.CreateObject("t").AddComponent<Ticker>();
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Schedules N invokes spread over one second, then fires them all: cost per invoke.
void BM_InvokeScheduleAndFire(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine;
    Scene& scene = engine.ActiveScene();
    const int n = static_cast<int>(state.range(0));
    std::vector<Ticker*> owners;
    for (int i = 0; i < 100; ++i) owners.push_back(scene.CreateObject("t").AddComponent<Ticker>());
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) owners[static_cast<size_t>(i) % owners.size()]->Invoke("Ping", (i % 60) / 60.0f);
        for (int f = 0; f < 61; ++f) engine.scheduler.RunDue(), Time::timeD += 1.0 / 60.0;
    }
    state.counters["ns_per_invoke"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InvokeScheduleAndFire)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
