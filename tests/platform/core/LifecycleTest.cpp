/*
 * Logs the lifecycle hooks of a test component in one shared list and compares it with the
 * expected order as objects are created, run, deactivated and destroyed. Awake, OnEnable and
 * OnDisable can run directly inside the call that changes the active state, while Start, the
 * per-frame hooks and destruction wait for Frames. Tests clear the list between stages so that a
 * comparison covers only what happened since. The later tests follow Ref handles through
 * destruction.
 */
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace {
// Shared by all Recorder instances and all tests here, so entries carry a tag and the fixture
// empties the list.
std::vector<std::string> calls;

class Recorder : public Component {
    FRONTLINE_COMPONENT(Recorder, Component)
public:
    std::string tag = "r";

protected:
    void Awake() override { calls.push_back(tag + ".Awake"); }
    void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
    void Start() override { calls.push_back(tag + ".Start"); }
    void Update() override { calls.push_back(tag + ".Update"); }
    void FixedUpdate() override { calls.push_back(tag + ".FixedUpdate"); }
    void LateUpdate() override { calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
};

// Overrides no per-frame hook, so it must never be listed for one.
class Quiet : public Component {
    FRONTLINE_COMPONENT(Quiet, Component)
};

class LifecycleTest : public EngineTest {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees the entries of the one
    // before.
    LifecycleTest() { calls.clear(); }
};
}  // namespace

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
    Object& o = scene().CreateObject("o");
    o.AddComponent<Recorder>();
    // On an active object both hooks run inside AddComponent, before any frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    calls.clear();

    Frames(1);
    // Start is put off to the first frame, where it comes ahead of the first Update. The physics
    // step falls between Update and LateUpdate.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Start", "r.Update", "r.FixedUpdate", "r.LateUpdate"}));
    calls.clear();

    scene().Destroy(o);
    EXPECT_TRUE(calls.empty()) << "destruction waits for the end of the frame";
    Frames(1);
    // The doomed object still gets one full frame of hooks, then OnDisable before OnDestroy. Start
    // is missing because it ran in the earlier frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Update", "r.FixedUpdate", "r.LateUpdate", "r.OnDisable",
                                               "r.OnDestroy"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowGameTime) {
    Object& o = scene().CreateObject("o");
    o.AddComponent<Recorder>();
    auto count = [](const char* hook) {
        return std::count(calls.begin(), calls.end(), std::string("r.") + hook);
    };
    calls.clear();
    Frames(60);  // one second at 1/60 s frames: one step per frame
    EXPECT_EQ(count("FixedUpdate"), 60);
    EXPECT_EQ(count("Update"), 60);

    calls.clear();
    // At half speed a 1/60 s frame adds 1/120 s of game time, so a step comes due every second
    // frame: 60 frames give 30 steps. Game time ends at 1 + 0.5 = 1.5 s.
    Time::timeScale = 0.5f;
    Frames(60);  // half a second of game time
    EXPECT_EQ(count("FixedUpdate"), 30);
    EXPECT_NEAR(Time::time, 1.5f, 1e-4f);

    calls.clear();
    Time::timeScale = 1.0f;
    Frames(10, 1.0f / 30.0f);  // long frames take two steps each
    EXPECT_EQ(count("FixedUpdate"), 20);
    EXPECT_EQ(count("Update"), 10);
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivation) {
    Object& parent = scene().CreateObject("parent");
    parent.SetActive(false);
    Object& child = scene().CreateObject("child", &parent);
    // The tag can still be set here because the inactive parent holds Awake back; on an active
    // object AddComponent would already have logged "r.Awake".
    child.AddComponent<Recorder>()->tag = "c";
    EXPECT_TRUE(calls.empty());
    Frames(1);
    EXPECT_TRUE(calls.empty());

    // Activating the parent reaches down to the child and runs its postponed hooks at once,
    // without waiting for a frame.
    parent.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    calls.clear();
    Frames(1);
    EXPECT_EQ(calls.front(), "c.Start");

    calls.clear();
    parent.SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
    calls.clear();
    Frames(1);
    EXPECT_TRUE(calls.empty()) << "inactive components get no frame calls";
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNotStarted) {
    Object& o = scene().CreateObject("o");
    o.SetActive(false);
    auto* r = o.AddComponent<Recorder>();
    // Awake needs only an active object, OnEnable also an enabled component. Switching the
    // component off before the object becomes active separates the two, so only Awake is logged.
    r->SetEnabled(false);
    o.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake"}));
    Frames(2);
    EXPECT_EQ(calls.size(), 1u);
    r->SetEnabled(true);
    Frames(1);
    // Start was postponed, not skipped: it runs in the first frame in which the component is
    // enabled.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.FixedUpdate",
                                               "r.LateUpdate"}));
}

TEST_F(LifecycleTest, OnlyOverridersAreCalledEachFrame) {
    EXPECT_TRUE(Recorder::StaticType().hasUpdate);
    EXPECT_TRUE(Recorder::StaticType().hasFixedUpdate);
    EXPECT_FALSE(Quiet::StaticType().hasUpdate);
    EXPECT_FALSE(Quiet::StaticType().hasLateUpdate);
}

TEST_F(LifecycleTest, RefsReadNullAfterDestruction) {
    Object& o = scene().CreateObject("o");
    Object& child = scene().CreateObject("child", &o);
    Recorder* r = child.AddComponent<Recorder>();
    Ref<Object> objectRef(o), childRef(child);
    Ref<Recorder> componentRef(r);
    // A Ref to a derived type converts to a Ref to its base, and both go null together when the
    // component is destroyed.
    Ref<Component> baseRef = componentRef;

    scene().Destroy(o);
    EXPECT_TRUE(objectRef) << "still there until the frame ends";
    Frames(1);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(baseRef);
    EXPECT_TRUE(componentRef == nullptr);
    EXPECT_TRUE(componentRef.IsStale());

    // A new object may reuse the slot; the old ref must not see it.
    Object& fresh = scene().CreateObject("fresh");
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(Ref<Object>(fresh).Get(), &fresh);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    Object& o = scene().CreateObject("o");
    Recorder* r = o.AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    Frames(1);
    calls.clear();
    scene().Destroy(*r);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    // OnDestroy has to be the last entry: no hook may run on the component after it.
    EXPECT_EQ(calls.back(), "r.OnDestroy");
    EXPECT_EQ(scene().Find("o"), &o);
}
