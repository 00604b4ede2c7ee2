// Decals: the cost of adding one (and that it allocates nothing), and the cost
// of drawing 10,000 alive over a fought-over town in a real window (under Xvfb
// with Mesa's software renderer), in a battle's mix of kinds: the decal pass
// timed from an idle GPU to an idle GPU, the frame with the decals shown
// against the same frame with them hidden, and the draw calls they add. Run it
// with a display (BENCH_SHOT=file.png also saves the view):
// xvfb-run -a -s "-screen 0 1600x1000x24" build/release/bench/bench_decals
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <new>

#include "match/GameManager.h"
#include "match/GameTypes.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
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

// The match's managers and a decal manager, over level ground made before (or a 60 m square).
DecalManager* MakeScene(Engine& engine) {
    Scene& scene = engine.ActiveScene();
    if (!scene.Find("Ground")) {
        Object& ground = scene.CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.transform().SetLocalScale({60, 1, 60});
        ground.AddComponent<BoxCollider>();
        ground.AddComponent<MeshRenderer>()->material.color = {0.45f, 0.5f, 0.35f, 1};
    }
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

// A fought-over town: 200 m of ground, 60 houses in blocks along streets
// every 24 m around an open square, and a player's eye at street level
// looking up the main street to the square.
void MakeTown(Scene& scene) {
    auto box = [&](const char* name, Vec3 centre, Vec3 size, Rgba color) {
        Object& o = scene.CreateObject(name);
        o.transform().SetPosition(centre);
        o.transform().SetLocalScale(size);
        o.AddComponent<BoxCollider>();
        o.AddComponent<MeshRenderer>()->material.color = color;
    };
    box("Ground", {0, -0.5f, 0}, {200, 1, 200}, {0.45f, 0.5f, 0.35f, 1});
    Random::Seed(11);
    for (int i = -4; i < 4; ++i)
        for (int j = -4; j < 4; ++j) {
            if ((i == -1 || i == 0) && (j == -1 || j == 0)) continue;  // the square
            Vec3 size{Random::Range(12.0f, 16.0f), Random::Range(6.0f, 14.0f), Random::Range(12.0f, 16.0f)};
            box("House", {24.0f * i + 12, size.y * 0.5f, 24.0f * j + 12}, size, {0.62f, 0.58f, 0.52f, 1});
        }
}

// Rounds fired across the streets leave holes in walls and ground, grenades
// scorch the ground, the wounded bleed on the ground and on the walls beside
// them, until `total` decals lie there in the mix of a 600 s town or valley
// battle (about 62 % impacts, the rest blood of either team).
void FightOver(DecalManager& decals, int total) {
    auto street = [] {
        // A point on the streets or the square, not inside a house.
        float along = Random::Range(-96.0f, 96.0f),
              across = 24.0f * Random::Range(-4, 5) + Random::Range(-3.0f, 3.0f);
        return Random::Range(0, 2) == 0 ? Vec3(across, 0, along) : Vec3(along, 0, across);
    };
    auto fill = [&](T kind, auto place) {
        const int wanted = kind == T::Impact ? total * 62 / 100 : total * 19 / 100;
        for (int tries = 0; decals.VertexIndex(kind) / 4 < wanted && tries < wanted * 20; ++tries) place();
    };
    RaycastHit hit;
    fill(T::Impact, [&] {
        Vec3 from = street() + Vec3(0, Random::Range(0.8f, 1.8f), 0);
        float yaw = Random::Range(0.0f, 360.0f), pitch = Random::Range(-25.0f, 4.0f);
        Vec3 dir = math::Euler(-pitch, yaw, 0) * math::FORWARD;
        if (Random::Value() < 0.05f) {
            DecalManager::AddDecal(street(), math::UP, Random::Range(1.0f, 2.0f), T::Impact);  // grenade
        } else if (Physics::Raycast(from, dir, hit, 80.0f, DecalManager::SCENERY_MASK)) {
            DecalManager::AddDecal(hit.point, hit.normal, Random::Range(0.15f, 0.3f), T::Impact);
        }
    });
    for (T kind : {T::BloodBlue, T::BloodRed})
        fill(kind, [&] {
            Vec3 wound = street() + Vec3(0, Random::Range(0.8f, 1.6f), 0);
            Vec3 dir = math::Normalized(Random::InsideUnitSphere() * Vec3(1, 0.2f, 1) + Vec3(0, -0.6f, 0));
            if (Physics::Raycast(wound, dir, hit, 6.0f, DecalManager::SCENERY_MASK))
                DecalManager::AddDecal(hit.point, hit.normal, Random::Range(0.7f, 2.5f), kind);
        });
}

struct Frame {
    double ms = 0, cpuMs = 0;
    int drawCalls = 0;
    double decalPassMs = 0;
    int decalsDrawn = 0;
};

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Arguments: decals alive in all; decals of each kind added every frame (the
// upload of what changed, as in a battle).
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
    Scene& scene = engine.ActiveScene();
    MakeTown(scene);
    DecalManager* decals = MakeScene(engine);
    Object& eye = scene.CreateObject("Eye");
    eye.transform().SetPositionAndRotation({0.5f, 1.7f, -70}, math::Euler(3, 0, 0));
    eye.AddComponent<Camera>()->mainCamera = true;
    const int total = static_cast<int>(state.range(0));
    const int addedPerFrame = static_cast<int>(state.range(1));
    Random::Seed(5);
    FightOver(*decals, total);
    std::vector<MeshRenderer*> drawers;
    for (auto& d : decals->decalDrawers)
        if (d) drawers.push_back(d->GetComponent<MeshRenderer>());
    auto frame = [&](bool shown, bool timed = false) {
        Renderer::timeDecalPass = timed;
        for (MeshRenderer* r : drawers) r->SetEnabled(shown);
        if (shown && addedPerFrame > 0)
            for (T kind : {T::Impact, T::BloodBlue, T::BloodRed})
                for (int i = 0; i < addedPerFrame; ++i)
                    decals->PushQuad(kind, {-1, 0.03f, 10}, {-1, 0.03f, 11}, {0, 0.03f, 11}, {0, 0.03f, 10},
                                     math::UP);
        engine.Step(1.0f / 60.0f);
        auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = ProcessCpuMs();
        window->RenderScene();
        const RenderStats stats = Renderer::Stats();
        window->ReadScreen();  // waits for the picture to be finished
        window->Present();
        Renderer::timeDecalPass = false;
        return Frame{std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
                     ProcessCpuMs() - cpu0, stats.drawCalls, stats.decalMs, stats.decals};
    };
    for (int i = 0; i < 6; ++i) frame(i % 2 == 0);  // uploads
    if (const char* shot = std::getenv("BENCH_SHOT")) {
        frame(true);
        window->RenderScene();
        std::vector<uint8_t> pixels = window->ReadScreen();
        if (!Screenshot::WritePng(shot, ws.width, ws.height, pixels.data(), true, error))
            state.SkipWithError(error.c_str());
        window->Present();
    }
    Frame with, without;
    std::vector<double> passes;
    passes.reserve(4096);
    for (auto _ : state) {
        Frame a = frame(true), b = frame(false), timed = frame(true, true);
        passes.push_back(timed.decalPassMs);
        with.decalsDrawn = timed.decalsDrawn;
        with.ms += a.ms;
        with.cpuMs += a.cpuMs;
        with.drawCalls = a.drawCalls;
        without.ms += b.ms;
        without.cpuMs += b.cpuMs;
        without.drawCalls = b.drawCalls;
    }
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    // The median pass: a busy machine's pauses land on a few frames only.
    std::sort(passes.begin(), passes.end());
    state.counters["decal_pass_ms"] = passes.empty() ? 0 : passes[passes.size() / 2];
    state.counters["decal_pass_min_ms"] = passes.empty() ? 0 : passes.front();
    state.counters["decals_drawn"] = with.decalsDrawn;
    state.counters["frame_ms"] = with.ms / n;
    state.counters["frame_without_ms"] = without.ms / n;
    state.counters["decals_ms"] = (with.ms - without.ms) / n;
    // The work on every thread (the software rasteriser's too): steadier than the
    // wall clock on a busy machine.
    state.counters["decals_cpu_ms"] = (with.cpuMs - without.cpuMs) / n;
    state.counters["decal_draw_calls"] = with.drawCalls - without.drawCalls;
    state.counters["decals"] = decals->VertexIndex(T::Impact) / 4 + decals->VertexIndex(T::BloodBlue) / 4 +
                               decals->VertexIndex(T::BloodRed) / 4;
}
BENCHMARK(BM_DrawDecals)
    ->Args({10000, 0})
    ->Args({10000, 10})
    ->Args({3000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
}  // namespace

BENCHMARK_MAIN();
