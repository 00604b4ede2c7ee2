// Projectile costs: many bullets in flight over level geometry, and the
// registry's near-miss prediction with a large battle.
#include <benchmark/benchmark.h>

#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "match/ActorManager.h"
#include "match/GameTypes.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "weapons/Projectile.h"

namespace {
struct Field {
    Engine engine;
    ActorManager* registry = nullptr;
    Actor* shooter = nullptr;

    Field(int soldiers, const char* level) {
        Log::SetQuiet(true);
        RegisterAllTypes();
        std::string error;
        Scene& scene = engine.ActiveScene();
        // A null level stops the test before any content is installed, and the field is built from
        // boxes instead.
        if (level && ContentLoader::Install(engine, error) && engine.scenes.BuildIndexOf(level) >= 2) {
            engine.scenes.LoadSceneNow(engine.scenes.BuildIndexOf(level), &error);
        } else {
            // Flat ground with walls and houses standing in the way.
            Object& ground = scene.CreateObject("Ground");
            ground.transform().SetPosition({0, -0.5f, 0});
            ground.AddComponent<BoxCollider>()->SetSize({1000, 1, 1000});
            Random::Seed(5);
            for (int i = 0; i < 300; ++i) {
                Object& wall = scene.CreateObject("Wall");
                // Walls are 4 m high and centred at 2 m, so they stand on the ground and block
                // bullets fired from 1.5 m.
                wall.transform().SetPosition({Random::Range(-400.0f, 400.0f), 2, Random::Range(-400.0f, 400.0f)});
                wall.AddComponent<BoxCollider>()->SetSize({Random::Range(2.0f, 12.0f), 4, Random::Range(0.3f, 8.0f)});
            }
        }
        // Fetched again, because loading a level may have put another scene in place of the one
        // above.
        Scene& active = engine.ActiveScene();
        // Uses the level's registry if it brought one and makes one otherwise.
        registry = ActorManager::instance ? ActorManager::instance
                                          : active.CreateObject("_Managers").AddComponent<ActorManager>();
        // No bots of the registry's own: the soldiers in the field are the ones made below.
        registry->team0Bots = registry->team1Bots = 0;
        registry->StartGame();
        // Seeded afresh so that the soldiers' places do not depend on how many numbers the walls
        // used up.
        Random::Seed(3);
        for (int i = 0; i < soldiers; ++i) {
            Object& o = active.CreateObject("Soldier");
            auto* a = o.AddComponent<Actor>();
            auto* brain = o.AddComponent<AiActorController>();
            a->controller = Ref<ActorController>(brain);
            brain->actor = Ref<Actor>(a);
            // Teams alternate, so 1,000 soldiers make 500 on each side.
            a->team = i % 2;
            o.transform().SetPosition({Random::Range(-300.0f, 300.0f), 0, Random::Range(-300.0f, 300.0f)});
        }
        engine.Step(1.0f / 60.0f);
        // Goes through the registry's list, so it spawns the soldiers the registry knows of, each
        // where it already stands.
        for (const Ref<Actor>& a : registry->actors) a->SpawnAt(a->transform().Position());
        // Null in a field without soldiers; the shots then have no source.
        shooter = registry->actors.empty() ? nullptr : registry->actors.front().Get();
    }

    // The scene owns the bullet and the caller gets a plain pointer. The settings are made before
    // any frame runs on it. At 700 m/s a bullet covers about 11.7 m per frame, and its lifetime of
    // 2 s is 120 frames.
    Projectile* Shot(const Vec3& from, const Vec3& dir) {
        Object& o = engine.ActiveScene().CreateObject("Bullet");
        o.transform().SetPositionAndRotation(from, math::LookRotation(dir));
        auto* p = o.AddComponent<Projectile>();
        p->configuration.speed = 700;
        p->configuration.lifetime = 2.0f;
        p->source = Ref<Actor>(shooter);
        return p;
    }
};

// 2,000 bullets in flight: one frame of their flight (a ray each), steady state.
void BM_ProjectilesInFlight(benchmark::State& state) {
    Field field(0, nullptr);
    const int n = static_cast<int>(state.range(0));
    Random::Seed(9);
    // Tops the flight up to n, replacing bullets that are gone. It searches the scene again before
    // each new bullet, which is slow, so the loop below calls it with the timer paused.
    auto refill = [&] {
        while (static_cast<int>(field.engine.ActiveScene().FindObjectsOfType<Projectile>().size()) < n) {
            Vec3 from(Random::Range(-300.0f, 300.0f), 1.5f, Random::Range(-300.0f, 300.0f));
            // Nearly level shots: the small vertical part lets some dip towards the ground and
            // others climb.
            Vec3 dir = math::Normalized(Vec3(Random::Range(-1.0f, 1.0f), Random::Range(-0.02f, 0.05f), Random::Range(-1.0f, 1.0f)));
            field.Shot(from, dir);
        }
    };
    refill();
    field.engine.Step(1.0f / 60.0f);
    for (auto _ : state) {
        state.PauseTiming();
        refill();
        state.ResumeTiming();
        // The measured time is a whole engine frame, with no soldiers in the field to add to it.
        field.engine.Step(1.0f / 60.0f);
    }
    state.counters["projectiles"] = n;
}
BENCHMARK(BM_ProjectilesInFlight)->Arg(2000)->Unit(benchmark::kMillisecond);

// One near-miss registration with 1,000 soldiers on the field (500 enemies).
void BM_RegisterProjectile(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)), nullptr);
    Random::Seed(11);
    std::vector<Projectile*> shots;
    // The shots are made once and no frame runs afterwards, so they stay at their starting points
    // and each round registers the same 200 lines of fire.
    for (int i = 0; i < 200; ++i) {
        Vec3 from(Random::Range(-300.0f, 300.0f), 1.5f, Random::Range(-300.0f, 300.0f));
        shots.push_back(field.Shot(from, math::Normalized(Vec3(Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f)))));
    }
    size_t i = 0;
    for (auto _ : state) ActorManager::RegisterProjectile(shots[i++ % shots.size()]);
    state.counters["per_second_of_200"] = benchmark::Counter(200.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RegisterProjectile)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
