/*
 * Drives the static Input class without a window: tests feed in raw key, mouse and touch events,
 * directly or through an input script, then begin a frame and read what game code would see.
 * Events become visible only with the next BeginFrame, so changes are followed by a call to
 * Frames. Input is shared by the whole process, which is why the fixture sets its bindings and
 * resets it before each test and again afterwards.
 */
#include <string>

#include "TestEngine.h"
#include "platform/content/AssetPaths.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputEvents.h"
#include "platform/input/InputScript.h"

namespace {
class InputTest : public ::testing::Test {
protected:
    InputTest() {
        std::string error;
        auto bindings = InputBindings::Load(AssetPaths::Resolve("input.json"), error);
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed load is only
        // recorded here, and the check below keeps the empty result from being dereferenced.
        EXPECT_TRUE(bindings) << error;
        if (bindings) Input::SetBindings(*bindings);
        Input::Reset();
        // Without a touch screen the left mouse button acts as a finger; the mouse test relies on
        // this starting state.
        Input::SetTouchDevicePresent(false);
    }
    ~InputTest() override { Input::Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Input::BeginFrame(1.0f / 60.0f);
    }
};
}  // namespace

TEST_F(InputTest, AxesFromTheBindingsFileFollowTheirKeys) {
    struct Case {
        const char* axis;
        Key key;
        float sign;
    };
    // One key can drive several axes: W feeds both Vertical and Helicopter Throttle. The sign is
    // the raw value expected while the key is held, so the up arrow lowers Helicopter Pitch.
    const Case cases[] = {{"Horizontal", Key::D, 1},
                          {"Horizontal", Key::LeftArrow, -1},
                          {"Vertical", Key::W, 1},
                          {"Vertical", Key::S, -1},
                          {"Lean", Key::E, 1},
                          {"Lean", Key::Q, -1},
                          {"Helicopter Throttle", Key::W, 1},
                          {"Helicopter Roll", Key::RightArrow, 1},
                          {"Helicopter Pitch", Key::UpArrow, -1},
                          {"Helicopter Yaw", Key::A, -1}};
    for (const Case& c : cases) {
        // Clears keys and smoothed values left by the previous case, since the cases share keys
        // and axes.
        Input::Reset();
        Input::SetKey(c.key, true);
        Frames(1);
        // The raw axis jumps to its full value in the first frame, while the smoothed one is still
        // on its way there.
        EXPECT_EQ(Input::GetAxisRaw(c.axis), c.sign) << c.axis;
        float first = Input::GetAxis(c.axis);
        // Multiplying by the sign lets one pair of bounds serve both directions: -0.2 on a
        // negative axis becomes 0.2.
        EXPECT_GT(first * c.sign, 0.0f) << c.axis << " eases in";
        EXPECT_LT(first * c.sign, 1.0f) << c.axis << " eases in";
        Frames(60);
        EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), c.sign) << c.axis << " reaches full after a second";
        Input::SetKey(c.key, false);
        Frames(60);
        EXPECT_EQ(Input::GetAxis(c.axis), 0.0f) << c.axis << " falls back when released";
    }
}

TEST_F(InputTest, MouseAxesAreThisFramesMotion) {
    Input::AddMouseMotion({40, -20});
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 4.0f);  // 0.1 per pixel
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    Frames(1);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "no motion, no look";
}

TEST_F(InputTest, ButtonsGoDownOnceAndUpOnce) {
    // "Fire2" is the secondary mouse button; "Use" a key. A tap within one frame still counts.
    Input::SetMouseButton(1, true);
    Input::SetKey(Key::F, true);
    // Press and release arrive before the same frame. The release is reported one frame later, so
    // "Use" goes down in the first frame and up in the second.
    Input::SetKey(Key::F, false);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("Fire2"));
    EXPECT_TRUE(Input::GetButtonDown("Use"));
    Frames(1);
    EXPECT_TRUE(Input::GetButton("Fire2"));
    EXPECT_FALSE(Input::GetButtonDown("Fire2"));
    EXPECT_TRUE(Input::GetButtonUp("Use"));
    Input::SetMouseButton(1, false);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonUp("Fire2"));
    EXPECT_FALSE(Input::GetButton("Crouch"));
    // An unknown button name reads as not pressed instead of failing.
    EXPECT_FALSE(Input::GetButton("No Such Button"));
}

TEST_F(InputTest, TouchPhasesAndFingerIds) {
    // Device ids such as 1001 can be any number; game code sees small finger ids given out from 0
    // in order of arrival.
    Input::TouchDown(1001, {10, 10});
    Input::TouchDown(2002, {500, 200});
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    Input::TouchMove(2002, {520, 200});
    Frames(1);
    // A finger without a new event stays in the list as Stationary. The other one moved from x =
    // 500 to 520, a delta of 20.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vec2(20, 0));
    Input::TouchUp(1001);
    Input::TouchCancel(2002);
    // A finished touch stays listed for one frame with its final phase, so game code can react to
    // it, and is gone in the next.
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    // A finger lifted within its first frame still begins, then ends; its id is free again.
    Input::TouchDown(3003, {1, 1});
    Input::TouchUp(3003);
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, MouseStandsInForAFingerOnlyWithoutATouchScreen) {
    Input::SetMousePosition({100, 50});
    Input::SetMouseButton(0, true);
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_TRUE(Input::GetTouch(0).fromMouse);
    Input::SetMousePosition({130, 50});
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    Input::SetMouseButton(0, false);
    // The first frame reports the end of the mouse touch and the second removes it, so the count
    // below starts from an empty list.
    Frames(2);
    // With a touch screen present the mouse button no longer creates a touch, but it still works
    // as a button.
    Input::SetTouchDevicePresent(true);
    Input::SetMouseButton(0, true);
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, ScriptErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"key\": \"w\", \"down\": true}", "test:1: needs exactly one of"},
        {"\n{\"t\": 1, \"key\": \"wq\", \"down\": true}", "test:2: unknown key"},
        {"{\"t\": 1, \"touch\": \"down\", \"id\": 1}", "needs a position"},
        {"{\"t\": 1, \"mouse\": \"wiggle\"}", "unknown mouse event"},
        {"{\"t\": 1, \"x\": 3}", "needs one of"},
        {"not json", "test:1:"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "test", error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(InputTest, ScriptWaitsForItsTimesInFileOrder) {
    std::string error;
    auto script = InputScript::Parse(R"(
{"t": 0.5, "key": "w", "down": true}
{"frame": 10, "key": "w", "down": false}
{"t": 0.6, "text": "42"}
)",
                                     "test", error);
    ASSERT_TRUE(script) << error;
    // Play takes the current time and frame number. At 0.49 s the press is not due yet, and it
    // also holds back the release behind it, although frame 10 is long past: entries never
    // overtake each other.
    script->Play(0.49, 29);
    Frames(1);
    EXPECT_FALSE(Input::GetKey(Key::W));
    script->Play(0.5, 30);  // the frame-10 release is due as well
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::W)) << "pressed and released in one go still shows one frame";
    EXPECT_FALSE(script->Finished()) << "0.6 s has not come yet";
    // The script counts as finished only when its last entry has been played, not when the last
    // key has been released.
    script->Play(0.6, 36);
    Frames(1);
    EXPECT_EQ(Input::TypedText(), "42");
    EXPECT_TRUE(script->Finished());
}

TEST_F(InputTest, PumpWithoutAWindowDoesNothing) {
    // Without a window the call must still return a usable result, with neither a quit nor a
    // resize reported.
    PumpResult r = InputEvents::Pump();
    EXPECT_FALSE(r.quit);
    EXPECT_FALSE(r.resized);
}
