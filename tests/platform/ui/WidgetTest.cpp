/*
 * Works a slider, a toggle, a drop-down and a joystick with scripted fingers, and checks both
 * their values and the graphics tied to them. One long script runs through the settings row, and
 * the Play calls cut it into stretches that stop just after each step, so changing a script frame
 * means changing the frame counts too. The joystick test also follows the value on into a named
 * input axis.
 */
#include "UiFixture.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

// A settings row: a slider, a toggle and a drop-down, driven by taps.
TEST_F(UiTest, SliderToggleAndDropdownFollowTaps) {
    Object& canvas = MakeCanvas();
    // Slider 400 wide centred at (640, 500): x 440..840.
    Object& s = MakeWidget(canvas, "Volume", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 140}, {400, 30});
    // Starts with zero width; the slider widens it by moving the right anchor, so anchorMax.x
    // equals the value.
    Object& fill = MakeWidget(s, "Fill", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* slider = s.AddComponent<Slider>();
    slider->fillRect = fill.GetComponent<RectTransform>();
    // Differs from the values the drag gives, so a callback that does not come would show.
    float changed = -1;
    slider->onValueChanged().Subscribe([&](float v) { changed = v; });
    // Toggle at (640, 400).
    Object& t = MakeWidget(canvas, "Invert", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {40, 40});
    Object& check = MakeWidget(t, "Check", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* toggle = t.AddComponent<Toggle>();
    toggle->graphic = check.GetComponent<Image>();
    // Drop-down 200 × 40 at (640, 300) with three options listed below it.
    Object& d =
        MakeWidget(canvas, "Difficulty", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -60}, {200, 40});
    Object& caption = scene().CreateObject("Caption", &d);
    caption.AddComponent<RectTransform>()->Stretch();
    auto* dropdown = d.AddComponent<Dropdown>();
    dropdown->options = {"easy", "normal", "hard"};
    dropdown->value = 1;
    dropdown->captionText = caption.AddComponent<Text>();
    InputScript script = Script(R"(
{"frame": 1, "touch": "down", "id": 1, "x": 540, "y": 500}
{"frame": 2, "touch": "move", "id": 1, "x": 740, "y": 505}
{"frame": 3, "touch": "up", "id": 1}
{"frame": 4, "touch": "tap", "id": 2, "x": 640, "y": 400}
{"frame": 6, "touch": "tap", "id": 3, "x": 640, "y": 300}
{"frame": 9, "touch": "tap", "id": 4, "x": 640, "y": 180}
{"frame": 12, "touch": "tap", "id": 5, "x": 640, "y": 300}
{"frame": 14, "touch": "tap", "id": 6, "x": 100, "y": 100}
)");
    // Frame 0 has no input; one frame is enough for the caption and check mark to take their
    // starting look.
    Play(script, 1);
    EXPECT_EQ(dropdown->captionText->text, "normal");
    EXPECT_EQ(check.GetComponent<Image>()->Fade(), 0.0f) << "off: no check mark";
    Play(script, 1);
    // (540 - 440) / 400 = 0.25, set by the press itself before the finger moves.
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-4f) << "pressed a quarter along";
    Play(script, 1);
    // (740 - 440) / 400 = 0.75; the 5 px rise in y does not count.
    EXPECT_NEAR(slider->Value(), 0.75f, 1e-4f) << "dragged to three quarters";
    Play(script, 1);
    EXPECT_NEAR(changed, 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(fill.GetComponent<RectTransform>()->anchorMax.x, 0.75f);
    Play(script, 2);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(check.GetComponent<Image>()->Fade(), 1.0f);
    Play(script, 2);
    EXPECT_TRUE(dropdown->IsExpanded());
    // The list: "easy" 240..280, "normal" 200..240, "hard" 160..200.
    Play(script, 3);
    EXPECT_EQ(dropdown->Value(), 2) << "hard picked";
    EXPECT_EQ(dropdown->captionText->text, "hard");
    EXPECT_FALSE(dropdown->IsExpanded());
    // Opens the list again at frame 12, so that the tap at (100, 100) in frame 14 has something to
    // close.
    Play(script, 3);
    EXPECT_TRUE(dropdown->IsExpanded());
    Play(script, 3);
    EXPECT_FALSE(dropdown->IsExpanded()) << "a tap elsewhere only closes the list";
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_TRUE(toggle->IsOn());
}

TEST_F(UiTest, JoystickFeedsItsAxesWhileHeld) {
    Object& canvas = MakeCanvas();
    // Ring of 200 units centred at (200, 200); knob inside.
    Object& ring = MakeWidget(canvas, "Joystick", {0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {200, 200});
    Object& knob = MakeWidget(ring, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60});
    auto* stick = ring.AddComponent<Joystick>();
    stick->handle = knob.GetComponent<RectTransform>();
    // With no dead zone the reading is plain offset over radius: 50 / 100 = 0.5.
    stick->deadZone = 0;
    stick->horizontalAxis = "Horizontal";
    stick->verticalAxis = "Vertical";
    InputScript script = Script(R"(
{"frame": 0, "touch": "down", "id": 9, "x": 250, "y": 200}
{"frame": 1, "touch": "move", "id": 9, "x": 200, "y": 400}
{"frame": 2, "touch": "up", "id": 9}
)");
    Play(script, 1);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f) << "half the radius to the right, no drag threshold";
    EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-4f);
    Play(script, 1);
    // 200 px up is twice the radius of 100, so the value is capped at 1.
    EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-4f) << "past the rim reads full";
    EXPECT_NEAR(knob.GetComponent<RectTransform>()->anchoredPosition.y, 100.0f, 1e-3f)
        << "the knob stops at the rim";
    // The axis is read after one more BeginFrame, made outside Play, so frame_ stays put and the
    // finger still lifts at the script's frame 2.
    Input::BeginFrame();
    EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-4f) << "the stick drives the named axis";
    Play(script, 1);
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
    Input::BeginFrame();
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}
