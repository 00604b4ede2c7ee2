#pragma once
// A tiny match made in code: the managers (GameManager, ActorManager), a HUD
// with the score keeper, and helpers to add spawn points, capture points and
// soldiers driven by bot or scripted brains.
#include "EventLogReader.h"
#include "GameTest.h"
#include "ScriptedBrain.h"
#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "match/ActorManager.h"
#include "match/CapturePoint.h"
#include "match/GameManager.h"
#include "match/ScoreUi.h"
#include "platform/core/Scene.h"
#include "ui/IngameUi.h"

class MatchFixture : public GameTest {
protected:
    // A bot soldier: an Actor with the bot brain, wired to each other.
    static std::unique_ptr<Prototype> BotPrototype(const char* name) {
        auto bot = std::make_unique<Prototype>();
        Object& root = bot->Create(name);
        auto* actor = root.AddComponent<Actor>();
        auto* brain = root.AddComponent<AiActorController>();
        actor->controller = Ref<ActorController>(brain);
        brain->actor = Ref<Actor>(actor);
        return bot;
    }

    MatchFixture() {
        TypeRegistry::Register<ScriptedBrain>();
        EventLog::Capture(true);
        engine.templates.Add("TestBot", BotPrototype("Bot"));
        // Soldiers a test steers.
        auto scripted = std::make_unique<Prototype>();
        Object& sroot = scripted->Create("Scripted");
        auto* sactor = sroot.AddComponent<Actor>();
        auto* sbrain = sroot.AddComponent<ScriptedBrain>();
        sactor->controller = Ref<ActorController>(sbrain);
        sbrain->actor = Ref<Actor>(sactor);
        engine.templates.Add("TestScripted", std::move(scripted));
    }
    ~MatchFixture() override { EventLog::Capture(false); }

    // The managers and the HUD, with no bots unless asked; the match is not started.
    void MakeManagers(int team0Bots = 0, int team1Bots = 0) {
        Object& managers = scene().CreateObject("_Managers");
        gm = managers.AddComponent<GameManager>();
        registry = managers.AddComponent<ActorManager>();
        registry->team0Bots = team0Bots;
        registry->team1Bots = team1Bots;
        registry->actorTemplate = TemplateRef{"TestBot"};
        Object& hud = scene().CreateObject("HUD");
        score = hud.AddComponent<ScoreUi>();
        hud.AddComponent<IngameUi>();
    }
    // StartGame as a level load would run it, after the points were placed.
    void StartMatch() {
        gm->gameStartTime = Time::time;
        registry->StartGame();
    }

    SpawnPoint* AddSpawnPoint(const std::string& name, const Vec3& at, int owner) {
        Object& o = scene().CreateObject(name);
        o.transform().SetPosition(at);
        auto* p = o.AddComponent<SpawnPoint>();
        p->owner = owner;
        return p;
    }
    CapturePoint* AddCapturePoint(const std::string& name, const Vec3& at, int owner, float range = 10.0f) {
        Object& o = scene().CreateObject(name);
        o.transform().SetPosition(at);
        auto* p = o.AddComponent<CapturePoint>();
        p->owner = owner;
        p->captureRange = range;
        return p;
    }
    // A soldier steered by a ScriptedBrain, alive at `at` (or dead when !alive).
    Actor* AddSoldier(int team, const Vec3& at, bool alive = true) {
        Object& o = scene().Instantiate(*engine.templates.Get("TestScripted"));
        auto* a = o.GetComponent<Actor>();
        a->SetTeam(team);
        Frames(1);  // registers before its first frame
        if (alive) a->SpawnAt(at);
        return a;
    }
    static ScriptedBrain* BrainOf(Actor* a) { return dynamic_cast<ScriptedBrain*>(a->controller.Get()); }

    // The captured log, parsed; a captured line that is not one event fails the test.
    EventLogReader CapturedLog() const {
        EventLogReader log = EventLogReader::FromLines(EventLog::Captured());
        EXPECT_EQ(log.error(), "");
        return log;
    }
    std::vector<EventLogReader::Event> Events(const std::string& kind) const {
        return CapturedLog().OfKind(kind);
    }
    // Game time of every captured event of a kind.
    std::vector<float> Times(const std::string& kind) const { return CapturedLog().Times(kind); }

    GameManager* gm = nullptr;
    ActorManager* registry = nullptr;
    ScoreUi* score = nullptr;
};
