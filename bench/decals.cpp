// Decals: the cost of adding one (and that it allocates nothing), and the cost
// of drawing 10,000 of each kind in a real window (under Xvfb with Mesa's
// software renderer): the frame with the decals shown against the same frame
// with them hidden, and the draw calls they add. Run it with a display:
// xvfb-run -a -s "-screen 0 1600x1000x24" build/release/bench/bench_decals
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "match/GameManager.h"
#include "match/GameTypes.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "weapons/DecalManager.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// Counting replacements of the global allocation functions (malloc-backed on
// purpose, which GCC's pairing check cannot see through).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {
using T = DecalManager::DecalType;

// A 60 m square of level ground, the match's managers and a decal manager.
DecalManager* MakeScene(Engine& engine) {
    Scene& scene = engine.ActiveScene();
    Object& ground = scene.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.transform().SetLocalScale({60, 1, 60});
    ground.AddComponent<BoxCollider>();
    ground.AddComponent<MeshRenderer>()->material.color = {0.45f, 0.5f, 0.35f, 1};
    Object& managers = scene.CreateObject("_Managers");
    managers.AddComponent<GameManager>()->ingame = true;
    auto* decals = managers.AddComponent<DecalManager>();
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60.0f);
    decals->InitMeshes();
    return decals;
}

void BM_AddDecal(benchmark::State& state) {
    Log::SetQuiet(true);
    QualitySettings::SetQualityLevel(5);
    Engine engine;
    RegisterAllTypes();
    DecalManager* decals = MakeScene(engine);
    Random::Seed(3);
    long added = 0;
    allocations = 0;
    for (auto _ : state) {
        Vec3 p{Random::Range(-25.0f, 25.0f), 0, Random::Range(-25.0f, 25.0f)};
        counting = true;
        DecalManager::AddDecal(p, math::UP, 0.25f, T::Impact);
        counting = false;
        ++added;
    }
    state.counters["allocations_per_decal"] =
        static_cast<double>(allocations.load()) / static_cast<double>(added);
    state.counters["ring_slot"] = decals->VertexIndex(T::Impact) / 4;
}
BENCHMARK(BM_AddDecal);

void BM_DrawDecals(benchmark::State& state) {
    Log::SetQuiet(true);
    QualitySettings::SetQualityLevel(5);
    WindowSettings ws;
    ws.hidden = std::getenv("BENCH_SHOWN") == nullptr;
    ws.vsync = false;
    ws.scaleWithDpi = false;
    ws.width = 1280;
    ws.height = 720;
    std::string error;
    auto window = Window::Open(ws, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    Engine engine;
    RegisterAllTypes();
    if (!ContentLoader::Install(engine, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    DecalManager* decals = MakeScene(engine);
    Object& eye = engine.ActiveScene().CreateObject("Eye");
    // A soldier's eye at the edge of the marked ground.
    eye.transform().SetPositionAndRotation({0, 1.7f, -30}, math::Euler(4, 0, 0));
    eye.AddComponent<Camera>()->mainCamera = true;
    const int perKind = static_cast<int>(state.range(0));
    Random::Seed(5);
    for (T kind : {T::Impact, T::BloodBlue, T::BloodRed})
        for (int i = 0; i < perKind; ++i)
            DecalManager::AddDecal({Random::Range(-28.0f, 28.0f), 0, Random::Range(-28.0f, 28.0f)}, math::UP,
                                   Random::Range(0.2f, 0.6f), kind);
    std::vector<MeshRenderer*> drawers;
    for (auto& d : decals->decalDrawers)
        if (d) drawers.push_back(d->GetComponent<MeshRenderer>());
    auto frame = [&](bool shown) {
        for (MeshRenderer* r : drawers) r->SetEnabled(shown);
        engine.Step(1.0f / 60.0f);
        auto t0 = std::chrono::steady_clock::now();
        window->RenderScene();
        int calls = Renderer::Stats().drawCalls;
        window->ReadScreen();  // waits for the picture to be finished
        window->Present();
        return std::pair{
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(), calls};
    };
    for (int i = 0; i < 6; ++i) frame(i % 2 == 0);  // uploads
    double with = 0, without = 0;
    int callsWith = 0, callsWithout = 0;
    for (auto _ : state) {
        auto [a, ca] = frame(true);
        auto [b, cb] = frame(false);
        with += a;
        without += b;
        callsWith = ca;
        callsWithout = cb;
    }
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["frame_ms"] = with / n;
    state.counters["frame_without_ms"] = without / n;
    state.counters["decals_ms"] = (with - without) / n;
    state.counters["decal_draw_calls"] = callsWith - callsWithout;
    state.counters["decals"] = 3.0 * perKind;
}
// The argument is the decals of each kind.
BENCHMARK(BM_DrawDecals)->Arg(10000)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
}  // namespace

BENCHMARK_MAIN();
