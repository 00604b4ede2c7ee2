// An input script plays the player on proving_ground: the player spawns,
// walks 10 m, aims, fires and kills a target standing in the way.
#include "EventLogReader.h"
#include "GameTest.h"
#include "ScriptedBrain.h"
#include "match/ActorManager.h"
#include "match/SpawnPoint.h"
#include "platform/input/InputScript.h"
#include "player/FpsActorController.h"
#include "ui/LoadoutUi.h"

namespace {
// Plays a timed list of key and mouse events against a full scene and checks that the player
// walks, shoots and kills. The fixture prepares the run by setting the bot counts to zero,
// capturing the event log and adding a target template made from the soldier's body. The test then
// waits for the player to spawn, places the target ahead, feeds the script frame by frame and
// compares the live state with the log. The times in the script are seconds from the moment
// playback starts, not from the loading of the scene.
constexpr const char* SCRIPT = R"(# walk 3.4 s, aim, fire single shots
{"t": 0.0, "key": "w", "down": true}
{"t": 3.4, "key": "w", "down": false}
{"t": 3.8, "mouse": "down", "button": 1}
{"t": 4.5, "mouse": "click", "button": 0}
{"t": 5.0, "mouse": "click", "button": 0}
{"t": 5.5, "mouse": "click", "button": 0}
{"t": 6.0, "mouse": "click", "button": 0}
{"t": 6.5, "mouse": "click", "button": 0}
{"t": 7.0, "mouse": "click", "button": 0}
{"t": 7.5, "mouse": "click", "button": 0}
{"t": 8.0, "mouse": "click", "button": 0}
{"t": 8.5, "key": "r", "tap": true}
)";
}  // namespace

class ScriptedPlayTest : public GameTest {
protected:
    ScriptedPlayTest() {
        TypeRegistry::Register<ScriptedBrain>();
        EventLog::Capture(true);
        Input::SetHasPlayer(true);
        // No bots: the player and the target alone, as --bots 0:0 gives.
        hook_ = engine.scenes.sceneLoaded.Subscribe(
            [](Scene&, LoadSceneMode) {
                // Runs on every scene load, and a scene without an actor manager is passed over.
                if (ActorManager* am = ActorManager::instance) am->team0Bots = am->team1Bots = 0;
            },
            -100);
        const Object* body = engine.templates.Get("soldier/Body");
        auto proto = std::make_unique<Prototype>();
        // Works on a copy, so the shared body template stays as it is for others that use it.
        Object& root = proto->CopyIn(*body, nullptr);
        auto* brain = root.AddComponent<ScriptedBrain>();
        auto* actor = root.GetComponent<Actor>();
        // The link goes both ways: the actor finds its controller here and the brain its actor on
        // the next line. Both are set on the prototype, before anything is instantiated.
        actor->controller = Ref<ActorController>(brain);
        brain->actor = Ref<Actor>(actor);
        // Ownership passes to the template store, so the prototype must be complete by now.
        engine.templates.Add("Target", std::move(proto));
    }
    ~ScriptedPlayTest() override {
        // The engine holds the callback, so it is removed by the id that Subscribe returned.
        engine.scenes.sceneLoaded.Unsubscribe(hook_);
        EventLog::Capture(false);
        Input::SetHasPlayer(false);
    }
    int hook_ = 0;
};

TEST_F(ScriptedPlayTest, ThePlayerSpawnsWalksTenMetresAndShootsATargetDead) {
    LoadScene("proving_ground");
    FpsActorController* brain = FpsActorController::instance;
    ASSERT_NE(brain, nullptr);
    Actor* player = brain->actor.Get();
    // Waits for a spawn but gives up at 30 s of game time, so a match that doesn't start fails the
    // check below instead of hanging.
    while (player->dead && Time::time < 30.0f) {
        if (LoadoutUi::IsOpen()) LoadoutUi::instance->OnDeployClick();  // the player deploys
        InputFrames(1);
    }
    ASSERT_FALSE(player->dead) << "the player spawned";
    const Vec3 start = player->Position();

    // A target 14 m ahead, standing still, facing the player.
    Object& o = scene().Instantiate(*engine.templates.Get("Target"));
    Actor* target = o.GetComponent<Actor>();
    target->aiControlled = true;
    // The cast relies on the fixture having made a ScriptedBrain the controller. The flag is set
    // before SpawnAt so that it already holds when the target appears.
    dynamic_cast<ScriptedBrain*>(target->controller.Get())->projectToGround = true;
    target->SetTeam(1);
    InputFrames(1);
    target->SpawnAt(start + Vec3(0, 0, 14));

    std::string error;
    std::optional<InputScript> script = InputScript::Parse(SCRIPT, "play.jsonl", error);
    ASSERT_TRUE(script) << error;
    // Subtracting this makes the script's time 0 the first frame of the loop, however long the
    // spawn took.
    const double begun = Time::unscaledTimeD;
    // At most 600 frames, about 10 s, which covers the last event at 8.5 s; the loop ends early
    // once the target dies.
    for (int frame = 0; frame < 60 * 10 && !target->dead; ++frame) {
        script->Play(Time::unscaledTimeD - begun, frame);
        InputFrames(1);
    }
    // With the target 14 m from the start, walking 10 m or more brings the player within about 4 m
    // of it.
    EXPECT_GE(math::Distance(start, player->Position()), 10.0f) << "walked";
    EXPECT_TRUE(target->dead) << "shot dead";

    EventLogReader log = EventLogReader::FromLines(EventLog::Captured());
    ASSERT_EQ(log.error(), "");
    const auto spawns = log.OfKind("spawn");
    ASSERT_FALSE(spawns.empty());
    // The player spawned before the target was created, so the first entry must be the player's.
    EXPECT_EQ(spawns[0]["actor"], player->id);
    EXPECT_EQ(spawns[0]["ai"], false);
    int shots = 0, hits = 0;
    for (const auto& e : log.OfKind("fire")) shots += e["actor"] == player->id;
    // Counts only the player's hits on this target; each comparison adds 1 or 0.
    for (const auto& e : log.OfKind("hit")) hits += e["by"] == player->id && e["actor"] == target->id;
    EXPECT_GE(shots, hits);
    EXPECT_GE(hits, 2);
    bool killed = false;
    for (const auto& e : log.OfKind("death")) killed |= e["actor"] == target->id;
    EXPECT_TRUE(killed);
    bool tracked = false;
    // One matching entry is enough, as the flag stays set once it is true.
    for (const auto& e : log.OfKind("player")) tracked |= e["actor"] == player->id;
    EXPECT_TRUE(tracked) << "the player's own lines";
}
