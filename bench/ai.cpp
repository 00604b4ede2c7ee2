// The bot brain's own costs: one sight test, one candidate list against a
// large team, and a second of whole brains in a battle made in code (two bases
// 120 m apart on a flat field, bots with the catalogue's loadouts), split into
// the brains' routines and ticks, the navigation crowd and the rest.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "actors/Actor.h"
#include "actors/Hitbox.h"
#include "ai/AiActorController.h"
#include "ai/Squad.h"
#include "match/ActorManager.h"
#include "match/CapturePoint.h"
#include "match/GameManager.h"
#include "match/GameTypes.h"
#include "match/ScoreUi.h"
#include "platform/content/ContentLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/RenderSettings.h"
#include "ui/IngameUi.h"
#include "weapons/WeaponManager.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// The process id in the name keeps two runs at the same time from sharing a folder. Within one
// process each Field uses the same path and deletes it at its end, so two Fields must not be alive
// together.
std::filesystem::path CacheFolder() {
    return std::filesystem::temp_directory_path() / ("frontline-bench-ai-" + std::to_string(::getpid()));
}

// A field 400 m square, a base for each team, `bots` soldiers with hit boxes.
struct Field {
    // Held by pointer so that the destructor can end the engine before it deletes the cache
    // folder; a plain member would still be alive while the destructor's body runs.
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    ActorManager* registry = nullptr;

    explicit Field(int bots) {
        Log::SetQuiet(true);
        RegisterAllTypes();
        NavMesh::SetCacheFolder(CacheFolder().string());
        std::string error;
        if (!ContentLoader::Install(*engine, error)) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            std::exit(1);
        }
        // A fixed seed starts the random sequence at the same point for each Field, which keeps
        // runs comparable.
        Random::Seed(5);
        auto bot = std::make_unique<Prototype>();
        Object& root = bot->Create("Bot");
        auto* actor = root.AddComponent<Actor>();
        auto* brain = root.AddComponent<AiActorController>();
        // Soldier and brain refer to each other inside the prototype. Brain() relies on this
        // controller being an AiActorController.
        actor->controller = Ref<ActorController>(brain);
        brain->actor = Ref<Actor>(actor);
        Object& box = bot->Create("Hitbox", &root);
        box.SetLayer(Hitbox::LAYER);
        // Centred 0.9 m up and 1.8 m high, the box reaches from the soldier's origin to 1.8 m
        // above it.
        box.transform().SetLocalPosition({0, 0.9f, 0});
        box.AddComponent<BoxCollider>()->SetSize({0.6f, 1.8f, 0.6f});
        box.AddComponent<Hitbox>()->parent = Ref<Hurtable>(actor);
        engine->templates.Add("BenchBot", std::move(bot));

        Scene& scene = engine->ActiveScene();
        Object& ground = scene.CreateObject("Ground");
        // Half the box's height of 1 m below zero, so the top of the ground lies at y = 0, where
        // the bases stand.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>()->SetSize({400, 1, 400});
        Object& managers = scene.CreateObject("_Managers");
        managers.AddComponent<GameManager>();
        registry = managers.AddComponent<ActorManager>();
        // An odd bot goes to team 0: 61 bots give 31 and 30.
        registry->team0Bots = bots - bots / 2;
        registry->team1Bots = bots / 2;
        registry->actorTemplate = TemplateRef{"BenchBot"};
        auto* wm = managers.AddComponent<WeaponManager>();
        // The weapon list comes from the installed content's own managers template, so this needs
        // ContentLoader::Install to have succeeded.
        wm->weapons = engine->templates.Get(TemplateRef{"_Managers"})->GetComponent<WeaponManager>()->weapons;
        Object& hud = scene.CreateObject("HUD");
        hud.AddComponent<ScoreUi>();
        hud.AddComponent<IngameUi>();
        CapturePoint* points[2];
        for (int team = 0; team < 2; ++team) {
            Object& o = scene.CreateObject(team == 0 ? "Blue" : "Red");
            o.transform().SetPosition({0, 0, team == 0 ? -60.0f : 60.0f});
            points[team] = o.AddComponent<CapturePoint>();
            points[team]->owner = team;
            points[team]->canBeCaptured = false;
            points[team]->captureRange = 20;
        }
        // The link is made in both directions, as each base keeps its own list of neighbours.
        points[0]->adjacentSpawnPoints.emplace_back(points[1]);
        points[1]->adjacentSpawnPoints.emplace_back(points[0]);
        RenderSettings::Active().fog = true;
        RenderSettings::Active().fogDensity = 0.003f;
        // Comes last: the bot counts, the bot template, the weapons, the HUD and both bases are in
        // place by now.
        registry->StartGame();
        Step(30.0f);  // the first wave (21 s) is under way
    }
    void Step(float seconds) {
        // The end is measured from the present clock in double precision. The 1e-9 s in the loop
        // absorbs rounding; without it a clock that stops a hair short of the end would cost one
        // more whole frame.
        const double end = Time::timeD + seconds;
        while (Time::timeD < end - 1e-9) engine->Step(kFrame);
    }
    // A snapshot of plain pointers to those alive now. The benchmarks that use it run no further
    // frames, so it does not go stale under them.
    std::vector<Actor*> Team(int team) const {
        std::vector<Actor*> out;
        for (const Ref<Actor>& a : ActorManager::AliveActorsOnTeam(team)) out.push_back(a.Get());
        return out;
    }
    ~Field() {
        engine.reset();
        std::filesystem::remove_all(CacheFolder());
    }
};

// Gives null for a controller of another type. Callers use the result unchecked, which holds for
// soldiers made from BenchBot.
AiActorController* Brain(Actor* a) {
    return dynamic_cast<AiActorController*>(a->controller.Get());
}

void BM_SightTest(benchmark::State& state) {
    Field field(60);
    std::vector<Actor*> blue = field.Team(0), red = field.Team(1);
    if (blue.empty() || red.empty()) return state.SkipWithError("no soldiers alive");
    size_t i = 0, seen = 0;
    for (auto _ : state) {
        Actor* a = blue[i % blue.size()];
        // Moves to the next red only after a full round of blues. With 30 alive on each side,
        // tests 0 to 29 look at red[0], test 30 starts on red[1], and all 900 pairs are covered
        // before the first repeats.
        Actor* b = red[(i / blue.size()) % red.size()];
        seen += Brain(a)->CanSeeActor(b, false) ? 1 : 0;
        ++i;
    }
    state.counters["seen"] = static_cast<double>(seen) / static_cast<double>(std::max<size_t>(i, 1));
}
BENCHMARK(BM_SightTest)->Unit(benchmark::kMicrosecond);

void BM_FindPotentialTargets(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    std::vector<Actor*> blue = field.Team(0);
    if (blue.empty()) return state.SkipWithError("no soldiers alive");
    size_t i = 0, found = 0;
    for (auto _ : state) {
        // The list is built and freed inside the loop, so its allocation is part of the measured
        // time.
        std::vector<Actor*> list = Brain(blue[i++ % blue.size()])->FindPotentialTargets();
        found += list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["candidates"] = static_cast<double>(found) / static_cast<double>(std::max<size_t>(i, 1));
}
BENCHMARK(BM_FindPotentialTargets)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One simulated second of the whole battle; counters give each step's cost per
// bot and simulated second (the brains are "timers", their routines, plus their
// share of "update").
void BM_BattleSecond(benchmark::State& state) {
    const int bots = static_cast<int>(state.range(0));
    Field field(bots);
    Engine& e = *field.engine;
    // Drops what the profile gathered during the 30 s of warm-up in the constructor, so the totals
    // below cover the measured seconds alone.
    e.profile.Reset();
    double seconds = 0;
    for (auto _ : state) {
        field.Step(1.0f);
        seconds += 1.0;
    }
    // Divides by the bots asked for, dead or alive. With 60 bots over 10 s, a step total of 600 ms
    // gives 600 * 1000 / 600 = 1000 µs per bot and second.
    for (const FrameProfile::Step& s : e.profile.Steps())
        if (s.name == "timers" || s.name == "update" || s.name == "systems" || s.name == "physics")
            state.counters[s.name + "_us_per_bot_s"] = s.totalMs * 1000.0 / (bots * seconds);
}
// The fixed count makes each size measure the same ten simulated seconds after warm-up, and spares
// the library's trial runs, each of which would build a new Field.
BENCHMARK(BM_BattleSecond)->Arg(60)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);
}  // namespace

BENCHMARK_MAIN();
