// Parameters, transitions, layers of triggers, Play/CrossFade and clip events,
// on a one-arm rig whose arm angle shows what is playing.
#include <nlohmann/json.hpp>

#include "AnimationFixtures.h"
#include "TestEngine.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"

using fixtures::AngleZ;

namespace {
using P = AnimatorParameterType;
using C = AnimatorCondition;

// Counts calls of its "Ping" operation (clip events call it by name).
class Pinger : public Component {
    FRONTLINE_COMPONENT(Pinger, Component)
public:
    int pings = 0;
    void Ping() { ++pings; }
    static void DeclareFields(FieldTable<Pinger>& f) { f.Operation("Ping", &Pinger::Ping); }
};

// Keeps the rig's arm, its Pinger and the state indices for the test to read. Make overwrites arm
// and pinger on each call, so with several animators ArmAngle always reads the rig made last.
class AnimatorTest : public EngineTest {
protected:
    // A rig object with the arm bones under it, playing `controller`.
    Animator& Make(const std::string& controller) {
        Object& o = scene().CreateObject("rig");
        // The names and nesting mirror the bones of ArmRig, "Arm" under "Root", and arm is the
        // transform whose turn shows the playing clip.
        Object& root = scene().CreateObject("Root", &o);
        arm = &scene().CreateObject("Arm", &root).transform();
        pinger = o.AddComponent<Pinger>();
        Animator* a = o.AddComponent<Animator>();
        EXPECT_TRUE(a->SetController(controller));
        return *a;
    }
    // Valid because the fixture clips turn the arm about z only. Needs a call to Make first, as
    // arm is null until then.
    float ArmAngle() const { return AngleZ(arm->LocalRotation()); }

    // Idle (arm at 0°) and Raised (90°) with a 0.2 s cross-fade on "raise".
    std::unique_ptr<AnimatorController> IdleRaised(const std::string& name) {
        // The registry finds controllers by name, so each test passes a name of its own.
        auto c = std::make_unique<AnimatorController>(name, fixtures::ArmRig());
        c->AddParameter("raise", P::Bool);
        c->AddParameter("speed", P::Float);
        c->AddParameter("count", P::Int);
        c->AddParameter("go", P::Trigger);
        int l = c->AddLayer("Base");
        // The first state added is the one the layer starts in. The state gets the address of the
        // clip that AddClip returns, not of the temporary from Hold, which is gone after this
        // statement.
        idle = c->AddState(l, "Idle", &c->AddClip(fixtures::Hold("idle", 0)));
        raised = c->AddState(l, "Raised", &c->AddClip(fixtures::Hold("raised", 90)));
        // The two transitions ask for opposite values of "raise", so the arm follows the bool and
        // cannot bounce between the states while it holds still.
        c->AddTransition(l, idle, raised, {C::If("raise")}, 0.2f);
        c->AddTransition(l, raised, idle, {C::IfNot("raise")}, 0.2f);
        return c;
    }

    Transform* arm = nullptr;
    Pinger* pinger = nullptr;
    int idle = 0, raised = 0;
};
}  // namespace

TEST_F(AnimatorTest, ParametersKeepWhatIsSetByKind) {
    Animator& a = Make(fixtures::Register(IdleRaised("Params")));
    a.SetBool("raise", true);
    a.SetFloat("speed", 2.5f);
    a.SetInteger("count", 7);
    EXPECT_TRUE(a.GetBool("raise"));
    EXPECT_FLOAT_EQ(a.GetFloat("speed"), 2.5f);
    EXPECT_EQ(a.GetInteger("count"), 7);
    // Setting each parameter by its own kind must not log anything; the next test covers the calls
    // that do.
    EXPECT_TRUE(Log::Captured().empty());

    // By index, as hot paths do.
    int id = a.ParameterId("speed");
    // Written by index and read back by name, which shows that both ways reach the same stored
    // value.
    a.SetFloat(id, -1.0f);
    EXPECT_FLOAT_EQ(a.GetFloat("speed"), -1.0f);
}

TEST_F(AnimatorTest, UnknownOrMistypedNamesWarnOnceAndChangeNothing) {
    Animator& a = Make(fixtures::Register(IdleRaised("Unknown")));
    a.SetFloat("no such", 1.0f);
    a.SetFloat("no such", 2.0f);
    // Reading an unknown float gives 0, not the value that was passed to SetFloat.
    EXPECT_FLOAT_EQ(a.GetFloat("no such"), 0.0f);
    EXPECT_TRUE(Log::CapturedContains("no such"));
    size_t lines = 0;
    // Counts only lines with the name in quotes. Three calls used it, two sets and one get, and
    // together they may leave one line.
    for (auto& [level, text] : Log::Captured())
        if (text.find("\"no such\"") != std::string::npos) {
            EXPECT_EQ(level, Log::Level::Warning);
            ++lines;
        }
    EXPECT_EQ(lines, 1u) << "one warning per name, not one per call";

    a.SetFloat("raise", 1.0f);  // a bool set as a float
    EXPECT_FALSE(a.GetBool("raise"));
    // The controller has only layer 0, so this call must be ignored.
    a.SetLayerWeight(5, 1.0f);
    a.Play("Nowhere");
    EXPECT_TRUE(Log::CapturedContains("Nowhere"));
    // Lets the animator update after the bad calls, to show that none of them disturbed the
    // playing state.
    Frames(3);
    EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Idle");
}

TEST_F(AnimatorTest, AnimatorWithoutControllerIgnoresEverything) {
    Object& o = scene().CreateObject("bare");
    Animator* a = o.AddComponent<Animator>();
    // No controller means no parameters and no layers, so these calls have nothing to act on and
    // must simply return.
    a->SetTrigger("hail");
    a->SetLayerWeight(1, 0.5f);
    EXPECT_FALSE(a->SetController("Not A Controller"));
    Frames(2);
    EXPECT_EQ(a->LayerCount(), 0);
    // Without a controller there is no pose to write, so the counter stays at 0 even after two
    // frames.
    EXPECT_EQ(a->PoseUpdates(), 0u);
    EXPECT_TRUE(Log::CapturedContains("Not A Controller"));
}

TEST_F(AnimatorTest, TransitionCrossFadesOnItsCondition) {
    Animator& a = Make(fixtures::Register(IdleRaised("CrossFade")));
    Frames(10);
    EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Idle");
    EXPECT_NEAR(ArmAngle(), 0.0f, 0.01f);

    a.SetBool("raise", true);
    // The condition is evaluated during this frame, which starts the fade at its beginning; fade
    // time is counted from the frames that follow.
    Frames(1);
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_EQ(a.GetNextStateInfo(0).name, "Raised");
    Frames(5);  // 5/60 s into a 0.2 s fade
    // Normalised blending of 0° and 90° at t = 5/12: 2·atan2(t·sin 45°, 1 − t + t·cos 45°) = 37.1°.
    EXPECT_NEAR(ArmAngle(), 37.1f, 0.5f);
    // 5 + 8 = 13 frames make about 0.217 s, just past the 0.2 s fade, so "Raised" has become the
    // current state.
    Frames(8);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Raised");
    EXPECT_NEAR(ArmAngle(), 90.0f, 0.01f);

    a.SetBool("raise", false);
    Frames(20);
    EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Idle");
    EXPECT_NEAR(ArmAngle(), 0.0f, 0.01f);
}

TEST_F(AnimatorTest, ConditionModes) {
    struct Case {
        ConditionMode mode;
        float threshold;
        float value;  // set on "v" (float) or "n" (int)
        bool isInt;
        bool fires;
    };
    // Each mode has one value that fires and one that does not. For Greater and Less the second is
    // the threshold itself: 0.5 against 0.5 must not fire, as both comparisons are strict.
    const Case cases[] = {
        {ConditionMode::Greater, 0.5f, 0.6f, false, true}, {ConditionMode::Greater, 0.5f, 0.5f, false, false},
        {ConditionMode::Less, 0.5f, 0.4f, false, true},    {ConditionMode::Less, 0.5f, 0.5f, false, false},
        {ConditionMode::Equals, 1, 1, true, true},         {ConditionMode::Equals, 1, 2, true, false},
        {ConditionMode::NotEqual, 1, 2, true, true},       {ConditionMode::NotEqual, 1, 1, true, false},
    };
    int n = 0;
    for (const Case& k : cases) {
        // The running number gives each case its own registered controller, so no case picks up
        // the transition of an earlier one.
        auto c = std::make_unique<AnimatorController>("Mode" + std::to_string(n++), fixtures::ArmRig());
        c->AddParameter("v", P::Float);
        c->AddParameter("n", P::Int);
        int l = c->AddLayer("Base");
        int from = c->AddState(l, "From", &c->AddClip(fixtures::Hold("a", 0)));
        int to = c->AddState(l, "To", &c->AddClip(fixtures::Hold("b", 90)));
        // A fade of 0 s makes the target the current state straight away, so the check can look at
        // the current state alone.
        c->AddTransition(l, from, to, {{k.isInt ? "n" : "v", k.mode, k.threshold}}, 0.0f);
        Animator& a = Make(fixtures::Register(std::move(c)));
        if (k.isInt)
            a.SetInteger("n", static_cast<int>(k.value));
        else
            a.SetFloat("v", k.value);
        Frames(2);
        EXPECT_EQ(a.GetCurrentStateInfo(0).IsName("To"), k.fires)
            << "mode " << static_cast<int>(k.mode) << " threshold " << k.threshold << " value " << k.value;
    }
}

TEST_F(AnimatorTest, TriggerWaitsForATransitionAndIsUsedByEveryLayerAtOnce) {
    auto c = std::make_unique<AnimatorController>("Triggers", fixtures::ArmRig());
    c->AddParameter("go", P::Trigger);
    c->AddParameter("open", P::Bool);
    // Both layers have the same two states and differ only in what the way from "Rest" to "Go"
    // asks for.
    for (const char* layer : {"Base", "Over"}) {
        int l = c->AddLayer(layer, 1.0f);
        int rest = c->AddState(l, "Rest", &c->AddClip(fixtures::Hold(std::string(layer) + "rest", 0)));
        int go = c->AddState(l, "Go", &c->AddClip(fixtures::Hold(std::string(layer) + "go", 45)));
        // The base layer only takes the trigger once "open" is set.
        if (std::string(layer) == "Base")
            c->AddTransition(l, rest, go, {C::If("open"), C::If("go")}, 0.0f);
        else
            c->AddTransition(l, rest, go, {C::If("go")}, 0.0f);
        // The way back listens to the same trigger. If the trigger stayed set after its use, the
        // layer would return to "Rest" on a following frame, which the check after three more
        // frames would catch.
        c->AddTransition(l, go, rest, {C::If("go")}, 0.0f);
    }
    Animator& a = Make(fixtures::Register(std::move(c)));

    a.SetTrigger("go");
    // Withdrawn before any frame has evaluated it. Layer 1 is the one to watch, since the base
    // layer would stay at rest anyway while "open" is false.
    a.ResetTrigger("go");
    Frames(2);
    EXPECT_EQ(a.GetCurrentStateInfo(1).name, "Rest") << "a reset trigger fires nothing";

    a.SetTrigger("go");
    a.SetBool("open", true);
    // Both layers must act on the trigger in this one frame, so it may only be cleared after every
    // layer has been evaluated, not by the first that takes it.
    Frames(1);
    EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Go");
    EXPECT_EQ(a.GetCurrentStateInfo(1).name, "Go") << "both layers saw the trigger";
    EXPECT_FALSE(a.GetBool("go")) << "used triggers reset";
    Frames(3);
    EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Go") << "and do not fire again";

    // Unused, a trigger stays set until a transition takes it.
    a.SetBool("open", false);
    // A controller with a single layer is needed here: in the first one the "Over" layer would use
    // up the trigger while the base layer is still closed.
    auto c2 = std::make_unique<AnimatorController>("TriggerWaits", fixtures::ArmRig());
    c2->AddParameter("go", P::Trigger);
    c2->AddParameter("open", P::Bool);
    int l = c2->AddLayer("Base");
    int rest = c2->AddState(l, "Rest", &c2->AddClip(fixtures::Hold("r", 0)));
    int go = c2->AddState(l, "Go", &c2->AddClip(fixtures::Hold("g", 45)));
    c2->AddTransition(l, rest, go, {C::If("open"), C::If("go")}, 0.0f);
    Animator& b = Make(fixtures::Register(std::move(c2)));
    b.SetTrigger("go");
    Frames(5);
    // Five frames with half of the conditions met leave the trigger set, because evaluating a
    // transition without taking it does not use it up.
    EXPECT_TRUE(b.GetBool("go"));
    b.SetBool("open", true);
    Frames(1);
    EXPECT_EQ(b.GetCurrentStateInfo(0).name, "Go");
    EXPECT_FALSE(b.GetBool("go"));
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheClipToPlay) {
    auto c = std::make_unique<AnimatorController>("ExitTime", fixtures::ArmRig());
    int l = c->AddLayer("Base");
    int once = c->AddState(l, "Once", &c->AddClip(fixtures::Sweep("sweep", 90, 1.0f)));
    int rest = c->AddState(l, "Rest", &c->AddClip(fixtures::Hold("rest", 0)));
    // With no conditions, the exit time alone decides. It is a fraction of the clip: 0.75 of a 1 s
    // sweep is reached at 0.75 s.
    int t = c->AddTransition(l, once, rest, {}, 0.1f);
    c->Transition(l, t).hasExitTime = true;
    c->Transition(l, t).exitTime = 0.75f;
    Animator& a = Make(fixtures::Register(std::move(c)));

    RunUntil(0.5f);
    EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Once");
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.5f, 0.02f);
    EXPECT_NEAR(ArmAngle(), 45.0f, 2.0f) << "the sweep plays in time";
    // 0.74 s and 0.78 s bracket the exit time. The second also lies inside the 0.1 s fade, which
    // ends at about 0.85 s, so the transition can still be seen.
    RunUntil(0.74f);
    EXPECT_FALSE(a.IsInTransition(0));
    RunUntil(0.78f);
    EXPECT_TRUE(a.IsInTransition(0));
    RunUntil(1.0f);
    EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Rest");
}

TEST_F(AnimatorTest, AnyStateTransitionInterruptsACrossFadeWithoutAJump) {
    auto c = std::make_unique<AnimatorController>("Interrupt", fixtures::ArmRig());
    c->AddParameter("raise", P::Bool);
    c->AddParameter("duck", P::Trigger);
    int l = c->AddLayer("Base");
    int idle = c->AddState(l, "Idle", &c->AddClip(fixtures::Hold("idle", 0)));
    int raised = c->AddState(l, "Raised", &c->AddClip(fixtures::Hold("raised", 90)));
    int duck = c->AddState(l, "Duck", &c->AddClip(fixtures::Hold("duck", -90)));
    c->AddTransition(l, idle, raised, {C::If("raise")}, 1.0f);
    // A source of -1 stands for any state, which lets this transition fire while the fade from
    // "Idle" to "Raised" is still running.
    c->AddTransition(l, -1, duck, {C::If("duck")}, 0.5f);
    Animator& a = Make(fixtures::Register(std::move(c)));

    a.SetBool("raise", true);
    // Half way through the 1 s fade, the equal blend of 0° and 90° is 45°.
    RunUntil(0.5f);
    float before = ArmAngle();
    EXPECT_NEAR(before, 45.0f, 3.0f);
    a.SetTrigger("duck");
    Frames(1);
    EXPECT_EQ(a.GetNextStateInfo(0).name, "Duck");
    // One frame into a 0.5 s fade the arm has moved only a little. Starting from "Idle" or
    // "Raised" alone would put it near 0° or 90°, a jump of about 45° and well outside the 12°
    // allowed.
    EXPECT_NEAR(ArmAngle(), before, 12.0f) << "the fade starts from the pose that showed";
    // The second fade starts at about 0.5 s and lasts 0.5 s, so it is over by 1.1 s.
    RunUntil(1.1f);
    EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Duck");
    EXPECT_NEAR(ArmAngle(), -90.0f, 0.01f);
}

TEST_F(AnimatorTest, PlayCrossFadeAndSpeed) {
    Animator& a = Make(fixtures::Register(IdleRaised("Play")));
    // Play takes effect in the call itself: the state and its start time, a quarter of the clip,
    // are read back before any frame runs.
    a.Play("Raised", 0, 0.25f);
    EXPECT_EQ(a.GetCurrentStateInfo(0).name, "Raised");
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(0).normalizedTime, 0.25f);
    Frames(1);
    EXPECT_NEAR(ArmAngle(), 90.0f, 0.01f) << "Play jumps without a fade";

    a.speed = 2.0f;
    a.Play("Idle");
    RunUntil(Time::time + 0.25f);
    // A 1 s clip at double speed: half way after a quarter second.
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.5f, 0.04f);

    a.speed = 1.0f;
    a.CrossFade("Raised", 0.5f);
    // 0.25 s is half of the 0.5 s fade, so the arm stands midway between 0° and 90°.
    RunUntil(Time::time + 0.25f);
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_NEAR(ArmAngle(), 45.0f, 4.0f);
}

TEST_F(AnimatorTest, ClipEventsCallOperationsByName) {
    auto c = std::make_unique<AnimatorController>("Events", fixtures::ArmRig());
    int l = c->AddLayer("Base");
    AnimationClip loop = fixtures::Hold("loop", 0, 1.0f, true);
    loop.Events().push_back({0.5f, "Ping"});
    // An event that no component answers must be logged by name and must not stop the clip or its
    // other events.
    loop.Events().push_back({0.9f, "Nobody Has This"});
    c->AddState(l, "Loop", &c->AddClip(std::move(loop)));
    Animator& a = Make(fixtures::Register(std::move(c)));

    // 0.45 s and 0.55 s lie on either side of the event, so it has to fire when the clip passes
    // it, neither at the start nor at the end of the loop.
    RunUntil(0.45f);
    EXPECT_EQ(pinger->pings, 0);
    RunUntil(0.55f);
    EXPECT_EQ(pinger->pings, 1);
    // The 1 s loop passes the event at 0.5, 1.5 and 2.5 s, which makes 3 calls.
    RunUntil(2.6f);
    EXPECT_EQ(pinger->pings, 3) << "once per loop";
    EXPECT_TRUE(Log::CapturedContains("Nobody Has This"));

    // A culled-completely animator stands still: no time, no events.
    a.cullingMode = Animator::CullingMode::CullCompletely;
    a.SetVisible(false);
    // A running clip would pass the event again at 3.5 s and count a fourth call.
    RunUntil(4.0f);
    EXPECT_EQ(pinger->pings, 3);
}

TEST_F(AnimatorTest, ContentFieldsReadByName) {
    // A minimal context for reading fields: none of the fields below refers to an object, so
    // finding none is enough.
    struct NoRefs : ReadContext {
        Object* ResolveObject(std::string_view) override { return nullptr; }
        bool ResolveTemplate(std::string_view) override { return true; }
    } ctx;
    Object& o = scene().CreateObject("authored");
    Animator* a = o.AddComponent<Animator>();
    nlohmann::json node = nlohmann::json::parse(
        R"({"controller": "Soldier", "cullingMode": "CullCompletely", "speed": 0.5, "buildSkeleton": false})");
    ASSERT_TRUE(Animator::StaticType().ReadFields(*a, ContentValue(node), ctx, {})) << ctx.error;
    EXPECT_EQ(a->controller, "Soldier");
    EXPECT_EQ(a->cullingMode, Animator::CullingMode::CullCompletely);
    EXPECT_FLOAT_EQ(a->speed, 0.5f);
    EXPECT_FALSE(a->buildSkeleton);

    nlohmann::json bad = nlohmann::json::parse(R"({"cullingMode": "Sometimes"})");
    // The word names no culling mode, so the read has to report failure instead of picking a mode
    // by itself.
    EXPECT_FALSE(Animator::StaticType().ReadFields(*a, ContentValue(bad), ctx, {}));
}
