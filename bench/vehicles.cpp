// Vehicles: the cost of 20 driven vehicles in one scene (12 jeeps, 5 tanks
// and 3 patrol boats, each with a bot at the wheel driving in circles), per
// frame of one physics step, and of the physics step alone; and the same
// vehicles parked with nobody in them.
#include <benchmark/benchmark.h>

#include <string>

#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "match/ActorManager.h"
#include "match/GameTypes.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"
#include "vehicles/WaterLevel.h"

namespace {
// A bot at the wheel: it drives round and round.
class CircleDriver : public AiActorController {
    FRONTLINE_COMPONENT(CircleDriver, AiActorController)
public:
    // The input is constant, so the load does not depend on any decision of the bot.
    Vec2 CarInput() override { return {0.35f, 0.8f}; }
};

// The scene that Run measures. The vehicle pointers belong to objects in the engine's scene and
// are valid only while this engine lives.
struct Motorpool {
    Engine engine;
    std::vector<Vehicle*> vehicles;

    explicit Motorpool(bool driven) {
        Log::SetQuiet(true);
        RegisterAllTypes();
        std::string error;
        if (!ContentLoader::Install(engine, error)) Log::Error(error);
        const Object* body = engine.templates.Get("soldier/Body");
        // The driver is a copy of the soldier's body with a CircleDriver added. Controller and
        // actor are linked here on the prototype, because nothing links them again when a driver
        // is instantiated below.
        auto proto = std::make_unique<Prototype>();
        Object& root = proto->CopyIn(*body, nullptr);
        auto* brain = root.AddComponent<CircleDriver>();
        auto* actor = root.GetComponent<Actor>();
        actor->controller = Ref<ActorController>(brain);
        brain->actor = Ref<Actor>(actor);
        engine.templates.Add("BenchDriver", std::move(proto));

        Scene& scene = engine.ActiveScene();
        scene.CreateObject("Managers").AddComponent<ActorManager>();
        // Land in tiles of 100 m with its top at 1 m; a pond 6 m deep beside it.
        WaterLevel::height = 0.0f;
        // Twenty tiles with centres at x -200 to 100 and z -200 to 200, so the land ends at x =
        // 150. A box 2 m high centred at 0 has its top at 1.
        for (int x = -2; x <= 1; ++x)
            for (int z = -2; z <= 2; ++z) {
                Object& tile = scene.CreateObject("Ground");
                tile.transform().SetPosition({100.0f * x, 0.0f, 100.0f * z});
                tile.AddComponent<BoxCollider>()->SetSize({100, 2, 100});
            }
        Object& bed = scene.CreateObject("PondBed");
        // The top of the bed is at -7 + 1 = -6, which is 6 m under the water level of 0.
        bed.transform().SetPosition({200.0f, -7.0f, 0.0f});
        bed.AddComponent<BoxCollider>()->SetSize({200, 2, 200});

        auto add = [&](const char* name, const Vec3& at) {
            Object* o = Instantiate(TemplateRef{name}, at, math::IDENTITY);
            vehicles.push_back(o->GetComponent<Vehicle>());
        };
        // Two rows of six: i = 7 is column 1, row 1, so x = -125 and z = -20. Wheels start just
        // above the land's top at 1 m.
        for (int i = 0; i < 12; ++i)
            add("vehicles/Jeep", {-150.0f + 25.0f * (i % 6), 1.2f, -60.0f + 40.0f * (i / 6)});
        for (int i = 0; i < 5; ++i) add("vehicles/Tank", {-150.0f + 30.0f * i, 1.2f, 60.0f});
        // The boats start at x 180, 200 and 220, beyond the edge of the land and over the bed.
        for (int i = 0; i < 3; ++i) add("vehicles/PatrolBoat", {180.0f + 20.0f * i, 0.3f, 0.0f});
        engine.Step(1.0f / 60.0f);
        if (driven)
            for (Vehicle* v : vehicles) {
                // Each driver goes through an engine step between being created and being spawned,
                // then appears 6 m from its vehicle and takes the first seat. The vehicles already
                // driven move on during those steps.
                Object& o = scene.Instantiate(*engine.templates.Get("BenchDriver"));
                auto* driver = o.GetComponent<Actor>();
                driver->SetTeam(0);
                engine.Step(1.0f / 60.0f);
                driver->SpawnAt(v->transform().Position() + Vec3(0, 0, -6));
                driver->EnterSeat(v->seats.front().Get());
            }
        for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60.0f);  // under way
        // Drops the samples of the set-up and of the two simulated seconds above, so that
        // physics_ms covers the measured steps alone.
        engine.profile.Reset();
    }
    // The water level is static, so it would otherwise carry over to the next pool.
    ~Motorpool() { WaterLevel::height = 0.0f; }
};

void Run(benchmark::State& state, bool driven) {
    Motorpool pool(driven);
    for (auto _ : state) pool.engine.Step(1.0f / 60.0f);
    // Total time divided by samples gives the mean for one physics step. Without samples the
    // counter is left out, which avoids a division by zero.
    for (const FrameProfile::Step& step : pool.engine.profile.Steps())
        if (step.name == "physics" && step.samples > 0)
            state.counters["physics_ms"] = step.totalMs / static_cast<double>(step.samples);
    state.counters["vehicles"] = static_cast<double>(pool.vehicles.size());
    // Speeds are read once, after the last step, so the mean is that of the final moment and not
    // of the whole run.
    double speed = 0;
    for (Vehicle* v : pool.vehicles) speed += math::Length(v->Velocity());
    state.counters["mean_speed"] = speed / static_cast<double>(pool.vehicles.size());  // m/s: they do drive
}

void BM_TwentyDrivenVehicles(benchmark::State& state) {
    Run(state, true);
}
void BM_TwentyParkedVehicles(benchmark::State& state) {
    Run(state, false);
}
}  // namespace

BENCHMARK(BM_TwentyDrivenVehicles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwentyParkedVehicles)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
