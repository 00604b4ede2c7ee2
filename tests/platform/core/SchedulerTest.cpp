/*
 * Exercises the engine's delayed calls and coroutine routines by stepping a real engine frame by
 * frame. A small component logs when its operations fire and how far its routines get, and each
 * test compares that log with the expected times or order. Game time moves only while the tests
 * run frames, so a test first schedules work, then steps, then checks. Several tests also read the
 * scheduler's own counts to prove that nothing stays queued after an owner dies or a routine ends.
 */
#include <vector>

#include "TestEngine.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace {
class Timed : public Component {
    FRONTLINE_COMPONENT(Timed, Component)
public:
    std::vector<float> fired;  // game times of "Ping"
    // Routines append a line at each stage, so comparing the whole list checks both the order and
    // that nothing extra ran.
    std::vector<std::string> steps;
    int pongs = 0;

    void Ping() { fired.push_back(Time::time); }
    void Pong() { ++pongs; }
    // Runs as a scheduled call itself, so the queue is changed while the scheduler is working
    // through it. Without a name it drops the component's other pending calls too.
    void CancelSelf() { CancelInvoke(); }

    Routine WaitTwice() {
        steps.push_back("begin");
        co_await Wait::Seconds(1.0f);
        // Truncating after adding 0.5 rounds to hundredths of a second: 1.0 s gives 100.5, logged
        // as "@100".
        steps.push_back("after 1s @" + std::to_string(static_cast<int>(Time::time * 100 + 0.5f)));
        co_await Wait::NextFrame();
        steps.push_back("next frame");
        co_await Wait::FixedStep();
        steps.push_back(Time::inFixedStep ? "in step" : "not in step");
    }
    // The number is taken by value, so the coroutine keeps its own copy across the wait.
    Routine Child(int n) {
        co_await Wait::NextFrame();
        steps.push_back("child " + std::to_string(n));
    }
    Routine Parent() {
        steps.push_back("parent");
        // Awaiting another routine suspends this one until the child has finished, so the second
        // child is not even created before the first is done.
        co_await Child(1);
        co_await Child(2);
        steps.push_back("parent done");
    }
    Routine StopsItself() {
        steps.push_back("a");
        // Called while this routine is the one running: the body carries on to its next wait, and
        // is not resumed from there.
        StopAllRoutines();
        co_await Wait::NextFrame();
        steps.push_back("never");
    }
    Routine Forever() {
        for (;;) {
            steps.push_back("tick");
            // The wait inside the loop hands control back each pass; without it the first call
            // would never return.
            co_await Wait::NextFrame();
        }
    }

    static void DeclareFields(FieldTable<Timed>& f) {
        // These strings are the names that Invoke, CancelInvoke and IsInvoking look up.
        f.Operation("Ping", &Timed::Ping);
        f.Operation("Pong", &Timed::Pong);
        f.Operation("CancelSelf", &Timed::CancelSelf);
    }
};

// Declares no operations of its own, so a name can only be found through the base class's table.
class Derived : public Timed {
    FRONTLINE_COMPONENT(Derived, Timed)
};

using SchedulerTest = EngineTest;
}  // namespace

TEST_F(SchedulerTest, InvokeFiresOnGameTime) {
    auto* t = scene().CreateObject("t").AddComponent<Timed>();
    t->Invoke("Ping", 1.0f);
    EXPECT_TRUE(t->IsInvoking("Ping"));
    Time::timeScale = 0.5f;  // 1 s of game time takes 2 s of frames
    // At half speed a frame of 1/60 s adds 1/120 s, so 119 frames reach about 0.992 s, just short
    // of the call. Two more pass 1 s with room for rounding.
    Frames(119);
    EXPECT_TRUE(t->fired.empty());
    Frames(2);
    ASSERT_EQ(t->fired.size(), 1u);
    EXPECT_NEAR(t->fired[0], 1.0f, 0.01f);
    EXPECT_FALSE(t->IsInvoking("Ping"));
}

TEST_F(SchedulerTest, RepeatingInvokeKeepsItsPeriodAndCancels) {
    auto* t = scene().CreateObject("t").AddComponent<Timed>();
    t->InvokeRepeating("Ping", 1.0f, 10.0f);
    RunUntil(31.5f);
    ASSERT_EQ(t->fired.size(), 4u);  // 1, 11, 21, 31
    for (size_t i = 0; i < t->fired.size(); ++i) EXPECT_NEAR(t->fired[i], 1.0f + 10.0f * i, 0.02f);
    t->CancelInvoke("Ping");
    EXPECT_FALSE(t->IsInvoking());
    // Goes past 41 s, when a fifth call would have come.
    RunUntil(45.0f);
    EXPECT_EQ(t->fired.size(), 4u);
}

TEST_F(SchedulerTest, ARepeatingCallKeepsToItsOwnClockWhateverTheFrameLength) {
    // Each call is due a period after the last one was due, not after it ran:
    // fired late by part of a frame, the next is not pushed back by it.
    struct Case {
        float period, frame;  // s
        int calls;            // in 10 s
    } cases[] = {{0.25f, 0.07f, 40}, {0.25f, 0.1f, 40}, {1.0f, 0.3f, 10}, {0.1f, 1.0f / 60.0f, 100}};
    for (const Case& c : cases) {
        // Game time runs on from one case to the next, so due times are measured from here.
        const float start = Time::time;
        auto* t = scene().CreateObject("t").AddComponent<Timed>();
        t->InvokeRepeating("Ping", c.period, c.period);
        // The last call is due at 10 s itself (40 periods of 0.25 s), so the frame that reaches 10
        // s must still run. The millisecond taken off keeps rounding in the summed frame times
        // from adding another.
        RunUntil(start + 10.0f - 1e-3f, c.frame);
        ASSERT_EQ(static_cast<int>(t->fired.size()), c.calls)
            << c.period << " s period, " << c.frame << " s frames";
        for (size_t i = 0; i < t->fired.size(); ++i) {
            // The first call comes one period after the start, hence i + 1: with 0.25 s, call 1 is
            // due at 0.5 s. Counting from the late run instead would, with 0.1 s frames, fire
            // every 0.3 s and give 33 calls, not 40.
            const float late = t->fired[i] - start - c.period * static_cast<float>(i + 1);
            EXPECT_GE(late, -1e-4f) << "call " << i;
            EXPECT_LT(late, c.frame) << "call " << i << " of " << c.period << " s period, " << c.frame
                                     << " s frames";
        }
        // Otherwise this case's component would go on firing during the next one.
        Destroy(t->object());
        Frames(1, c.frame);
    }
}

TEST_F(SchedulerTest, ACallOrWaitDueAtExactlyAFramesTimeRunsInThatFrame) {
    // Eighths of a second add up exactly, so frame 4 is at 0.5 s to the last bit.
    auto* t = scene().CreateObject("t").AddComponent<Timed>();
    t->Invoke("Ping", 0.5f);
    t->InvokeRepeating("Pong", 0.25f, 0.25f);
    t->StartRoutine(t->WaitTwice());  // waits 1 s, then a frame
    // Three frames reach 0.375 s: past the first Pong at 0.25 s, short of the Ping at 0.5 s.
    Frames(3, 0.125f);
    EXPECT_TRUE(t->fired.empty());
    EXPECT_EQ(t->pongs, 1) << "0.25 s";
    Frames(1, 0.125f);
    ASSERT_EQ(t->fired.size(), 1u) << "due at 0.5 s, run in the frame at 0.5 s";
    EXPECT_EQ(t->fired[0], 0.5f);
    EXPECT_EQ(t->pongs, 2);
    Frames(4, 0.125f);
    EXPECT_EQ(t->pongs, 4) << "0.25, 0.5, 0.75 and 1 s";
    // "next frame" is not there yet: a wait for the next frame that begins in this frame is not
    // served by it.
    EXPECT_EQ(t->steps, (std::vector<std::string>{"begin", "after 1s @100"}))
        << "resumed in the frame at 1 s";
}

TEST_F(SchedulerTest, CancelByNameLeavesOtherOperations) {
    auto* t = scene().CreateObject("t").AddComponent<Timed>();
    t->Invoke("Ping", 0.5f);
    t->Invoke("Pong", 0.5f);
    t->CancelInvoke("Ping");
    EXPECT_TRUE(t->IsInvoking("Pong"));
    RunUntil(1.0f);
    EXPECT_TRUE(t->fired.empty());
    EXPECT_EQ(t->pongs, 1);
}

TEST_F(SchedulerTest, InvokeByBaseClassOperationName) {
    auto* d = scene().CreateObject("d").AddComponent<Derived>();
    d->Invoke("Pong", 0.1f);
    RunUntil(0.2f);
    EXPECT_EQ(d->pongs, 1);
}

TEST_F(SchedulerTest, UnknownOperationWarnsAndDoesNothing) {
    auto* t = scene().CreateObject("t").AddComponent<Timed>();
    t->Invoke("NoSuchThing", 0.1f);
    EXPECT_FALSE(t->IsInvoking());
    EXPECT_TRUE(Log::CapturedContains("Timed has no operation \"NoSuchThing\""));
}

TEST_F(SchedulerTest, DestroyedOwnerNeverFires) {
    Object& o = scene().CreateObject("t");
    auto* t = o.AddComponent<Timed>();
    // Both kinds of work are live when the owner goes, so each must be dropped with it.
    t->InvokeRepeating("Pong", 0.0f, 0.1f);
    t->StartRoutine(t->Forever());
    Frames(1);
    scene().Destroy(o);
    Frames(1);
    EXPECT_EQ(engine.scheduler.PendingInvokes(), 0u);
    EXPECT_EQ(engine.scheduler.LiveRoutines(), 0u);
    Frames(30);  // would crash under ASan if a freed owner were called
}

TEST_F(SchedulerTest, CancellingFromInsideACallIsSafe) {
    auto* t = scene().CreateObject("t").AddComponent<Timed>();
    t->InvokeRepeating("Pong", 0.1f, 0.1f);
    t->Invoke("CancelSelf", 0.25f);
    // Pong runs at 0.1 and 0.2 s, then the cancel at 0.25 s comes before the third at 0.3 s.
    RunUntil(1.0f);
    EXPECT_EQ(t->pongs, 2);
}

TEST_F(SchedulerTest, RoutineWaitsForTimeFramesAndSteps) {
    auto* t = scene().CreateObject("t").AddComponent<Timed>();
    Frames(1);
    float start = Time::time;
    t->StartRoutine(t->WaitTwice());
    EXPECT_EQ(t->steps, (std::vector<std::string>{"begin"})) << "runs at once up to its first wait";
    // The wait counts game time, so at double speed each frame covers 2/60 s, which is also how
    // late the resumption may be.
    Time::timeScale = 2.0f;
    while (t->steps.size() < 2) Frames(1);
    EXPECT_NEAR(Time::time - start, 1.0f, 2.0f / 60.0f + 1e-4f);
    size_t frameOfSecond = static_cast<size_t>(Time::frameCount);
    Frames(1);
    EXPECT_EQ(static_cast<size_t>(Time::frameCount), frameOfSecond + 1);
    ASSERT_EQ(t->steps.size(), 4u) << "the physics step of the same frame resumes it again";
    EXPECT_EQ(t->steps[2], "next frame");
    EXPECT_EQ(t->steps[3], "in step");
    EXPECT_EQ(engine.scheduler.LiveRoutines(), 0u);
}

TEST_F(SchedulerTest, NestedRoutinesRunInOrder) {
    auto* t = scene().CreateObject("t").AddComponent<Timed>();
    t->StartRoutine(t->Parent());
    // Each child waits one frame, so the sequence needs at least two; the third is spare.
    Frames(3);
    EXPECT_EQ(t->steps, (std::vector<std::string>{"parent", "child 1", "child 2", "parent done"}));
    EXPECT_EQ(engine.scheduler.LiveRoutines(), 0u);
}

TEST_F(SchedulerTest, RoutineCanStopItself) {
    auto* t = scene().CreateObject("t").AddComponent<Timed>();
    t->StartRoutine(t->StopsItself());
    Frames(3);
    EXPECT_EQ(t->steps, (std::vector<std::string>{"a"}));
    EXPECT_EQ(engine.scheduler.LiveRoutines(), 0u);
}

TEST_F(SchedulerTest, DeactivationStopsRoutinesButNotInvokes) {
    Object& o = scene().CreateObject("t");
    auto* t = o.AddComponent<Timed>();
    t->StartRoutine(t->Forever());
    t->Invoke("Pong", 0.5f);
    Frames(2);
    o.SetActive(false);
    // Counted after deactivation, so any later tick shows up as a difference.
    size_t ticks = t->steps.size();
    RunUntil(1.0f);
    EXPECT_EQ(t->steps.size(), ticks);
    EXPECT_EQ(t->pongs, 1);
}

TEST_F(SchedulerTest, StopRoutineById) {
    auto* t = scene().CreateObject("t").AddComponent<Timed>();
    RoutineId id = t->StartRoutine(t->Forever());
    // A second routine from the same function on the same component: only the id tells the two
    // apart.
    t->StartRoutine(t->Forever());
    Frames(1);
    t->StopRoutine(id);
    EXPECT_EQ(engine.scheduler.RunningRoutines(*t), 1);
}
