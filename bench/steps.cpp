// The physics step and the crowd step alone, on fixed scenes made in code, so a
// regression shows in the step that caused it:
//   - 60 soldiers marching back and forth across rolling ground (two teams
//     crossing each other: the crowd steers round the oncoming file), with
//     nobody fallen: the cost of standing bodies, hit boxes and ground probes;
//   - 20 soldiers shot dead at once on the same ground: the first 5 s of
//     their ragdolls falling, settling and lying (corpses at rest freeze).
// Each iteration is one frame; the time reported is that of the named step.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "actors/ActiveRaggy.h"
#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "match/GameTypes.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/terrain/Terrain.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A bot body that only walks: back and forth between two points, on the
// navigation agent like a real bot, without the bot's thinking.
class Marcher : public AiActorController {
    FRONTLINE_COMPONENT(Marcher, AiActorController)
public:
    Vec3 ends[2];
    int leg = 0;
    void SpawnAt(const Vec3& position) override {
        AiActorController::SpawnAt(position);
        StopAllRoutines();  // no orders, targets or fire: a fixed scene
    }

protected:
    void Update() override {
        AiActorController::Update();
        NavAgent* a = agent.Get();
        if (!actor || actor->dead || !a) return;
        if (!a->hasPath() || AtPathEnd()) {
            leg = 1 - leg;
            Goto(ends[leg]);
        }
    }
};

struct Field {
    Engine engine;
    std::vector<Actor*> soldiers;

    // `count` soldiers in two files facing each other across 60 m of rolling ground.
    explicit Field(int count) {
        Log::SetQuiet(true);
        RegisterAllTypes();
        TypeRegistry::Register<Marcher>();
        NavMesh::SetCacheFolder(
            (std::filesystem::temp_directory_path() / ("frontline-bench-steps-" + std::to_string(::getpid())))
                .string());
        std::string error;
        if (!ContentLoader::Install(engine, error)) Log::Error(error);
        const Object* body = engine.templates.Get("soldier/Body");
        auto proto = std::make_unique<Prototype>();
        Object& root = proto->CopyIn(*body, nullptr);
        auto* brain = root.AddComponent<Marcher>();
        auto* actor = root.GetComponent<Actor>();
        actor->controller = Ref<ActorController>(brain);
        brain->actor = Ref<Actor>(actor);
        engine.templates.Add("BenchMarcher", std::move(proto));

        Scene& scene = engine.ActiveScene();
        Object& ground = scene.CreateObject("Ground");
        auto* terrain = ground.AddComponent<Terrain>();
        terrain->size = 160;
        terrain->resolution = 81;
        terrain->seed = 5;
        terrain->baseHeight = 10;  // well above the water line (height 0 without a water marker)
        terrain->noise.amplitude = 3;
        terrain->noise.wavelength = 60;
        terrain->Generate();
        ground.AddComponent<TerrainCollider>();

        for (int i = 0; i < count; ++i) {
            Object& o = scene.Instantiate(*engine.templates.Get("BenchMarcher"));
            auto* a = o.GetComponent<Actor>();
            a->SetTeam(i % 2);
            soldiers.push_back(a);
        }
        engine.Step(kFrame);
        const int perFile = (count + 1) / 2;
        for (int i = 0; i < count; ++i) {
            const int team = i % 2;
            const float x = 2.0f * static_cast<float>(i / 2 - perFile / 2);
            const float z = team == 0 ? -30.0f : 30.0f;
            auto* m = static_cast<Marcher*>(soldiers[static_cast<size_t>(i)]->controller.Get());
            m->ends[0] = {x, 0, z};
            m->ends[1] = {x + 4.0f, 0, -z};
            soldiers[static_cast<size_t>(i)]->SpawnAt({x, terrain->HeightAt(x, z), z});
        }
        for (int i = 0; i < 60; ++i) engine.Step(kFrame);  // under way
    }

    // Mean milliseconds of the profile's `step` per frame over the iterations.
    void Measure(benchmark::State& state, const char* step) {
        engine.profile.Reset();
        const int id = engine.profile.StepIndex(step);
        for (auto _ : state) {
            engine.Step(kFrame);
            state.SetIterationTime(engine.profile.Steps()[static_cast<size_t>(id)].lastMs / 1000.0);
        }
        int fallen = 0, moving = 0;
        for (Actor* a : soldiers) {
            fallen += a->fallenOver;
            NavAgent* n = static_cast<Marcher*>(a->controller.Get())->agent.Get();
            moving += n && n->hasPath();
        }
        state.counters["fallen"] = fallen;
        state.counters["walking"] = moving;
    }
};

void BM_PhysicsStep60Soldiers(benchmark::State& state) {
    Field field(60);
    field.Measure(state, "physics");
}
BENCHMARK(BM_PhysicsStep60Soldiers)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CrowdStep60Soldiers(benchmark::State& state) {
    Field field(60);
    field.Measure(state, "navigation");
}
BENCHMARK(BM_CrowdStep60Soldiers)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 300 frames from the shot: the fall and the first seconds of lying.
void BM_PhysicsStep20Ragdolls(benchmark::State& state) {
    Field field(20);
    for (Actor* a : field.soldiers)
        a->Damage(Actor::MAX_HEALTH, 0.0f, true, a->CenterPosition(), Vec3(0, 0, 1), Vec3(0, 0, 200));
    field.Measure(state, "physics");
    int frozen = 0;
    for (Actor* a : field.soldiers)
        if (ActiveRaggy* r = a->ragdoll.Get()) frozen += r->Frozen();
    state.counters["frozen"] = frozen;
}
BENCHMARK(BM_PhysicsStep20Ragdolls)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
