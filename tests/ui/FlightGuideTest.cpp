// The helicopter's flight guides on a tiny rig made in code: a body with its
// rigid body, a parent turned every way, and the guides under it.
#include "GameTest.h"
#include "platform/physics/Rigidbody.h"
#include "ui/DeltaYawGui.h"
#include "ui/HeadingGuide.h"
#include "ui/PitchRollGuide.h"
#include "ui/RollGuide.h"

namespace {
class FlightGuideTest : public GameTest {
protected:
    // Object `name` under `parent`, carrying component T.
    template <class T>
    T* Guide(const char* name, Object& parent) {
        Object& o = scene().CreateObject(name, &parent);
        return o.AddComponent<T>();
    }
    static float AngleBetween(const Quat& a, const Quat& b) { return math::Angle(a, b); }
};
}  // namespace

TEST_F(FlightGuideTest, AttitudeGuidesStripPitchAndRoll) {
    Object& parent = scene().CreateObject("Cockpit");
    parent.transform().SetEulerAngles({20, 30, 10});
    auto* heading = Guide<PitchRollGuide>("Heading", parent);
    auto* horizon = Guide<RollGuide>("Horizon", parent);
    Frames(1);
    EXPECT_LT(AngleBetween(heading->transform().Rotation(), math::Euler(0, 30, 0)), 0.05f);
    EXPECT_LT(AngleBetween(horizon->transform().Rotation(), math::Euler(20, 30, 0)), 0.05f);
}

TEST_F(FlightGuideTest, DeltaYawShowsTheTurnOfOneAgainstTheOtherInZeroTo360) {
    Object& a = scene().CreateObject("A");
    Object& b = scene().CreateObject("B");
    auto* gui = scene().CreateObject("Gui").AddComponent<DeltaYawGui>();
    gui->a = Ref<Object>(a);
    gui->b = Ref<Object>(b);
    struct Case {
        float a, b, shown;
    } cases[] = {{50, 20, 30}, {10, 20, 350}, {0, 0, 0}};
    for (const Case& c : cases) {
        a.transform().SetEulerAngles({0, c.a, 0});
        b.transform().SetEulerAngles({0, c.b, 0});
        Frames(1);
        EXPECT_LT(AngleBetween(gui->transform().LocalRotation(), math::Euler(0, c.shown, 0)), 0.05f) << c.a;
        const float y = gui->transform().LocalEulerAngles().y;
        EXPECT_NEAR(math::Repeat(y, 360.0f), c.shown, 0.1f) << c.a;
    }
}

TEST_F(FlightGuideTest, TheHeadingGuideTurnsToTheWayOfTravelAtTwoHundredDegreesASecond) {
    Object& body = scene().CreateObject("Body");
    auto* rb = body.AddComponent<Rigidbody>();
    rb->useGravity = false;
    Object& display = scene().CreateObject("Display", &body);
    auto* guide = Guide<HeadingGuide>("Guide", display);
    Frames(1);
    ASSERT_EQ(guide->rigidbody.Get(), rb);
    // At rest it follows its parent.
    display.transform().SetLocalEulerAngles({0, 40, 0});
    Frames(1);
    EXPECT_LT(AngleBetween(guide->transform().Rotation(), display.transform().Rotation()), 0.05f);
    // Moving along +x (90° off the body's nose): 200°/s towards it, then on it.
    rb->SetVelocity({5, 0, 0});
    const Quat before = guide->transform().Rotation();
    Frames(6, 0.01f);
    EXPECT_NEAR(AngleBetween(before, guide->transform().Rotation()), 12.0f, 1.5f);
    Frames(60);
    EXPECT_LT(AngleBetween(guide->transform().Rotation(), math::LookRotation({1, 0, 0})), 0.5f);
}
