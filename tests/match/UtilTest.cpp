/*
 * Tests the small match helpers: the timed action, the mean filter, the vector maths and the
 * component that removes its object after a delay. The action and lifetime cases use the engine
 * fixture, because their results depend on the engine clock, which Frames and RunUntil move on.
 * The filter and maths cases are plain tests with inputs small enough to work out by hand.
 */
#include "TestEngine.h"
#include "match/util/Action.h"
#include "match/util/Lifetime.h"
#include "match/util/MeanFilter.h"
#include "match/util/SMath.h"
#include "platform/core/Scene.h"

using UtilTest = EngineTest;

TEST_F(UtilTest, FreshActionIsDone) {
    _Action a(2.0f);
    EXPECT_TRUE(a.TrueDone());
    EXPECT_TRUE(a.Done());
    EXPECT_FLOAT_EQ(a.Ratio(), 1.0f);
}

TEST_F(UtilTest, ActionReportsItsEndOneCallLate) {
    Frames(1);
    _Action a(2.0f);
    a.Start();
    EXPECT_FALSE(a.Done());
    EXPECT_NEAR(a.Ratio(), 0.0f, 1e-5f);
    RunUntil(Time::time + 1.0f);
    EXPECT_NEAR(a.Ratio(), 0.5f, 0.01f);
    EXPECT_FALSE(a.TrueDone());
    // The run is already about 1 s old, so this ends about 0.01 s past its 2 s length. The order
    // of the calls below matters: Done answers false once after the end, and that first call is
    // what lets the next one answer true.
    RunUntil(Time::time + 1.01f);
    EXPECT_TRUE(a.TrueDone());
    EXPECT_FALSE(a.Done()) << "the first call after the end lies";
    EXPECT_TRUE(a.Done());
    EXPECT_TRUE(a.Done());
    EXPECT_FLOAT_EQ(a.Ratio(), 1.0f);
    EXPECT_LT(a.Remaining(), 0.0f);
}

TEST_F(UtilTest, StopEndsARunAtOnce) {
    Frames(1);
    _Action a(5.0f);
    a.Start();
    Frames(10);
    a.Stop();
    EXPECT_TRUE(a.TrueDone());
    EXPECT_TRUE(a.Done()) << "a stopped action is done without the extra frame";
    EXPECT_FLOAT_EQ(a.Ratio(), 1.0f);
    a.StartLifetime(1.0f);
    EXPECT_FLOAT_EQ(a.lifetime, 1.0f);
    EXPECT_FALSE(a.TrueDone());
}

TEST_F(UtilTest, ZeroLengthActionIsNeverNaN) {
    _Action a(0.0f);
    a.Start();
    // Elapsed time over length would be 0/0 here, so a zero length has to count as finished.
    EXPECT_FLOAT_EQ(a.Ratio(), 1.0f);
    EXPECT_TRUE(a.TrueDone());
}

TEST(MeanFilterTest, AveragesOverItsTapsFromZeros) {
    MeanFilterVector3 f(3);
    EXPECT_EQ(f.Tick({3, 0, 0}), Vec3(1, 0, 0));
    EXPECT_EQ(f.Tick({3, 0, 0}), Vec3(2, 0, 0));
    EXPECT_EQ(f.Tick({3, 0, 0}), Vec3(3, 0, 0));
    // The oldest sample drops out: x is (3 + 3 + 0) / 3 = 2 and z is (0 + 0 + 6) / 3 = 2.
    EXPECT_EQ(f.Tick({0, 0, 6}), Vec3(2, 0, 2));
    EXPECT_EQ(f.Value(), Vec3(2, 0, 2));

    // Counts below 1 become 1, so the filter never divides by zero or a negative number.
    struct Case {
        int taps, expected;
    } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {60, 60}};
    for (const Case& c : cases) EXPECT_EQ(MeanFilter(c.taps).taps, c.expected) << c.taps;
    MeanFilter one(1);
    EXPECT_FLOAT_EQ(one.Tick(5.0f), 5.0f);
    EXPECT_FLOAT_EQ(one.Tick(-1.0f), -1.0f);
}

TEST(SMathTest, ClosestPoints) {
    Vec3 a(0, 0, 0), b(10, 0, 0);
    struct Case {
        Vec3 point, expected;
    } cases[] = {{{5, 3, 0}, {5, 0, 0}}, {{15, 1, 0}, b}, {{-4, 2, 2}, a}, {{10, 0, 0}, b}};
    for (const Case& c : cases) EXPECT_EQ(SMath::LineSegmentVsPointClosest(a, b, c.point), c.expected);
    EXPECT_EQ(SMath::LineVsPointClosest(a, {2, 0, 0}, {-4, 2, 0}), Vec3(-4, 0, 0)) << "the line is unbounded";
    // A zero direction gives no line to project on, so the answer is the line's own point.
    EXPECT_EQ(SMath::LineVsPointClosest({1, 1, 1}, {0, 0, 0}, {9, 9, 9}), Vec3(1, 1, 1));
    EXPECT_EQ(SMath::LineSegmentVsPointClosest(a, a, {3, 3, 3}), a) << "a degenerate segment is its point";
    EXPECT_FLOAT_EQ(SMath::ProjectScalar({2, 0, 0}, {4, 0, 0}), 0.5f);
    EXPECT_EQ(Extensions::ToGround({1, 2, 3}), Vec3(1, 0, 3));
    EXPECT_FLOAT_EQ(Extensions::Cross({1, 0}, {0, 1}), 1.0f);
}

TEST_F(UtilTest, LifetimeRemovesItsObjectAtItsTime) {
    Object& o = scene().CreateObject("shell");
    o.AddComponent<Lifetime>()->lifetime = 1.0f;
    Ref<Object> ref(o);
    Frames(1);  // starts: the second counts from here
    float started = Time::time;
    while (ref && Time::time < 3.0f) Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_GE(Time::time - started, 1.0f - 1e-4f);
    // One frame of lateness is expected, and the extra half frame absorbs rounding in the summed
    // time.
    EXPECT_LT(Time::time - started, 1.0f + 1.5f / 60.0f) << "gone on the first frame at or after 1 s";
}
