// Soldier bodies: the per-frame cost of 60 walking soldiers in full quality
// (facing, movement, ground casts, animation; headless, so no skinning), of
// 1,000 in low quality, and of skinning 60 soldier meshes on the CPU.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "match/GameTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanBone.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace {
// A bot that walks round a circle of its own, looking where it goes.
class Walker : public AiActorController {
    FRONTLINE_COMPONENT(Walker, AiActorController)
public:
    float phase = 0;
    Vec3 Velocity() override { return Direction() * 2.5f; }
    Vec3 FacingDirection() override { return Direction(); }

private:
    Vec3 Direction() const {
        float a = Time::time * 0.3f + phase;
        return {std::cos(a), 0, std::sin(a)};
    }
};

struct Battle {
    Engine engine;
    std::vector<Actor*> soldiers;

    // `count` walkers on a grid 3 m apart on flat ground, watched by a camera or not.
    Battle(int count, bool watched) {
        Log::SetQuiet(true);
        RegisterAllTypes();
        std::string error;
        if (!ContentLoader::Install(engine, error)) Log::Error(error);
        const Object* body = engine.templates.Get("soldier/Body");
        auto proto = std::make_unique<Prototype>();
        Object& root = proto->CopyIn(*body, nullptr);
        auto* brain = root.AddComponent<Walker>();
        auto* actor = root.GetComponent<Actor>();
        actor->controller = Ref<ActorController>(brain);
        brain->actor = Ref<Actor>(actor);
        engine.templates.Add("BenchSoldier", std::move(proto));

        Scene& scene = engine.ActiveScene();
        Object& ground = scene.CreateObject("Ground");
        ground.transform().SetPosition({0, -1, 0});
        ground.AddComponent<BoxCollider>()->SetSize({2000, 2, 2000});
        if (watched) {
            Object& eye = scene.CreateObject("Camera");
            eye.transform().SetPositionAndRotation({0, 30, -60}, math::Euler(20, 0, 0));
            eye.AddComponent<Camera>()->mainCamera = true;
        }
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        for (int i = 0; i < count; ++i) {
            Object& o = scene.Instantiate(*engine.templates.Get("BenchSoldier"));
            auto* a = o.GetComponent<Actor>();
            static_cast<Walker*>(a->controller.Get())->phase = static_cast<float>(i);
            a->lqUpdatePhase = Actor::LQ_UPDATE_RATE * static_cast<float>(i) / static_cast<float>(count);
            a->SetTeam(i % 2);
            soldiers.push_back(a);
        }
        engine.Step(1.0f / 60.0f);
        for (int i = 0; i < count; ++i)
            soldiers[static_cast<size_t>(i)]->SpawnAt(
                {3.0f * static_cast<float>(i % side - side / 2), 0, 3.0f * static_cast<float>(i / side)});
        for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60.0f);  // settled in
    }
};

// Whole frames of N walking soldiers; the counter is the cost per soldier.
void SoldierFrames(benchmark::State& state, bool watched) {
    const int n = static_cast<int>(state.range(0));
    Battle battle(n, watched);
    for (auto _ : state) battle.engine.Step(1.0f / 60.0f);
    int low = 0, fallen = 0;
    for (Actor* a : battle.soldiers) {
        low += a->lqUpdate;
        fallen += a->fallenOver;
    }
    // Seconds of CPU per soldier per frame (printed with an SI prefix: 5u = 5 µs).
    state.counters["per_soldier"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["low_quality"] = low;
    state.counters["fallen"] = fallen;
}

void BM_SoldiersInView(benchmark::State& state) {
    SoldierFrames(state, true);
}
BENCHMARK(BM_SoldiersInView)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_SoldiersLowQuality(benchmark::State& state) {
    SoldierFrames(state, false);
}
BENCHMARK(BM_SoldiersLowQuality)->Arg(1000)->Unit(benchmark::kMillisecond);

// Skinning N soldier meshes whose pose changes every frame.
void BM_SkinSoldiers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Battle battle(n, true);
    std::vector<SkinnedMeshRenderer*> meshes;
    for (Actor* a : battle.soldiers) meshes.push_back(a->skinnedRenderer.Get());
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (Actor* a : battle.soldiers) {
            // A new pose for every body: a turn of the chest.
            Transform* chest = a->animator->GetBoneTransform(HumanBone::Chest);
            chest->SetLocalRotation(math::AngleAxis(10.0f * std::sin(t * 7.0f), math::RIGHT));
        }
        for (SkinnedMeshRenderer* r : meshes) benchmark::DoNotOptimize(r->Skin());
    }
    // Seconds of CPU per soldier per frame (printed with an SI prefix: 5u = 5 µs).
    state.counters["per_soldier"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SkinSoldiers)->Arg(60)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
