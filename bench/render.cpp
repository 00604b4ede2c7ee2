// Frames per second drawing a level in a real window (under Xvfb with Mesa's
// software renderer in CI), with 60 soldier-sized models in view. Run it with
// a display: xvfb-run -a -s "-screen 0 1600x1000x24" build/release/bench/bench_render
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "match/GameTypes.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Window.h"
#include "platform/terrain/Terrain.h"
#include "ui/OptionsUi.h"

namespace {
// About a soldier's size: 1.8 m tall, 0.5 m wide, in three parts of one mesh.
void RegisterBenchSoldier() {
    MeshData m;
    m.Append(MeshLibrary::Capsule(12), math::Compose({0, 0.9f, 0}, math::IDENTITY, {0.45f, 0.45f, 0.3f}),
             {0.3f, 0.35f, 0.25f, 1});
    m.Append(MeshLibrary::Sphere(12), math::Compose({0, 1.65f, 0}, math::IDENTITY, Vec3(0.25f)),
             {0.8f, 0.65f, 0.5f, 1});
    m.Append(MeshLibrary::Box(), math::Compose({0.25f, 1.2f, 0.2f}, math::IDENTITY, {0.08f, 0.08f, 0.7f}),
             {0.1f, 0.1f, 0.1f, 1});
    MeshLibrary::Register("bench_soldier", std::move(m));
}

// Where the benchmark looks from: a player's eye height over the ground.
struct Eye {
    Vec3 position;  // y above the ground
    Vec3 euler;     // degrees
};

void BM_RenderLevel(benchmark::State& state, const char* level, Eye eye, int width = 1280, int height = 720) {
    Log::SetQuiet(true);
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    OptionsUi::Invalidate();  // the vegetation options depend on the quality level
    WindowSettings ws;
    ws.hidden = std::getenv("BENCH_SHOWN") == nullptr;
    ws.vsync = false;
    ws.scaleWithDpi = false;
    ws.width = width;
    ws.height = height;
    std::string error;
    auto window = Window::Open(ws, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    Engine engine;
    RegisterAllTypes();
    if (!ContentLoader::Install(engine, error) || engine.scenes.BuildIndexOf(level) < 0 ||
        !engine.scenes.LoadSceneNow(engine.scenes.BuildIndexOf(level), &error)) {
        state.SkipWithError(("cannot load the level: " + error).c_str());
        return;
    }
    Scene& scene = engine.ActiveScene();
    auto groundAt = [](float x, float z) {
        const Terrain* t = Terrain::At(x, z);
        return t ? t->HeightAt(x, z) : 0.0f;
    };
    // The level's own cameras stay off: one camera, the player's view.
    for (Camera* c : Camera::AllCameras()) c->SetEnabled(false);
    Object& viewer = scene.CreateObject("viewer");
    viewer.transform().SetPositionAndRotation(
        eye.position + Vec3(0, groundAt(eye.position.x, eye.position.z), 0), math::Euler(eye.euler));
    Camera* camera = viewer.AddComponent<Camera>();
    camera->farClipPlane = 1500;
    for (int i = 0; i < 40; ++i) engine.Step(1.0f / 60.0f);
    RegisterBenchSoldier();
    const Transform& view = camera->transform();
    for (int i = 0; i < 60; ++i) {
        // Six rows of ten, 12 to 42 m ahead, spread across the view, standing on the ground.
        float ahead = 12.0f + (i / 10) * 6.0f, side = ((i % 10) - 4.5f) * ahead * 0.09f;
        Vec3 p = view.Position() + view.Forward() * ahead + view.Right() * side;
        Object& o = scene.CreateObject("soldier");
        o.transform().SetPositionAndRotation({p.x, groundAt(p.x, p.z), p.z}, math::Euler(0, i * 37.0f, 0));
        o.AddComponent<MeshRenderer>()->mesh = "bench_soldier";
    }
    for (int i = 0; i < 5; ++i) {  // warm up: uploads, vegetation scatter
        engine.Step(1.0f / 60.0f);
        window->RenderScene();
        window->Present();
    }
    RenderStats stats;
    using Clock = std::chrono::steady_clock;
    double stepMs = 0, presentMs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        engine.Step(1.0f / 60.0f);
        auto t1 = Clock::now();
        window->RenderScene();
        stats = Renderer::Stats();
        auto t2 = Clock::now();
        window->Present();
        stepMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        presentMs += std::chrono::duration<double, std::milli>(Clock::now() - t2).count();
    }
    const double n = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["game_ms"] = stepMs / n;
    state.counters["present_ms"] = presentMs / n;
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles_k"] = stats.triangles / 1000.0;
    state.counters["shadow_k"] = stats.shadowTriangles / 1000.0;
    state.counters["vegetation_k"] = stats.vegetationTriangles / 1000.0;
    state.counters["cpu_ms"] = stats.cpuMs;
    state.counters["width"] = window->Width();
}
}  // namespace

// The argument is the quality level, 0 .. 5.
BENCHMARK_CAPTURE(BM_RenderLevel, proving_ground, "proving_ground", Eye{{-30, 1.7f, -28}, {4, 39, 0}})
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// From the blue base across the valley towards the river and the far hills.
BENCHMARK_CAPTURE(BM_RenderLevel, valley, "valley", Eye{{0, 1.7f, -190}, {3, 0, 0}})
    ->DenseRange(2, 5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// Proving ground at a quarter of the pixels: what the geometry costs on its own.
BENCHMARK_CAPTURE(BM_RenderLevel, proving_ground_640x360, "proving_ground", Eye{{-30, 1.7f, -28}, {4, 39, 0}},
                  640, 360)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

BENCHMARK_MAIN();
