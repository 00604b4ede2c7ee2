/*
 * Plays scripted touches and mouse input against buttons, a drag area and a scroll list, and
 * checks which widget receives each press, drag and release. A script's frames run on across
 * successive Play calls, so each check sits at the frame where its effect should be visible:
 * Play(script, 3) covers frames 0 to 2, and the next Play(script, 1) covers frame 3. Canvas units
 * equal pixels here, because the screen has the reference size.
 */
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/ScrollView.h"

namespace {
// Records the drags it is sent, like the game's look area does.
class DragProbe : public Component, public PointerHandler {
    FRONTLINE_COMPONENT(DragProbe, Component)
public:
    uint32_t PointerEvents() const override { return POINTER_DRAG | POINTER_UP | POINTER_DOWN; }
    void OnPointerDown(const PointerEventData& e) override { downs.push_back(e.pointerId); }
    // Deltas are summed, so moved ends as the total travel of the drag events received.
    void OnDrag(const PointerEventData& e) override { moved += e.delta; }
    void OnPointerUp(const PointerEventData& e) override { ups.push_back(e.pointerId); }
    Vec2 moved{0, 0};
    std::vector<int> downs, ups;
};

class ButtonTest : public UiTest {
protected:
    ButtonTest() {
        Object& canvas = MakeCanvas();
        // 200 × 100 at the centre of the 1280 × 720 screen: x 540..740, y 310..410.
        Object& o =
            MakeWidget(canvas, "FireButton", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
        button = o.AddComponent<Button>();
        button->onClick().Subscribe([this] { ++clicks; });
    }
    Button* button = nullptr;
    int clicks = 0;
};
}  // namespace

TEST_F(ButtonTest, TouchAndMouseClicksFromAScript) {
    InputScript script = Script(R"(
# a finger taps the button: down, held two frames, up
{"frame": 1, "touch": "down", "id": 7, "x": 640, "y": 360}
{"frame": 3, "touch": "up", "id": 7}
# a mouse click in the middle of the screen
{"frame": 6, "mouse": "click", "button": 0, "nx": 0.5, "ny": 0.5}
# a tap beside the button
{"frame": 9, "touch": "tap", "id": 1, "x": 530, "y": 360}
# pressed on the button, slid off and released outside: no click
{"frame": 12, "touch": "down", "id": 2, "x": 700, "y": 400}
{"frame": 13, "touch": "move", "id": 2, "x": 900, "y": 400}
{"frame": 14, "touch": "up", "id": 2}
)");
    // Runs frames 0 to 2: the finger goes down at frame 1 and is still held at 2.
    Play(script, 3);
    EXPECT_TRUE(button->IsPressed()) << "held between down and up";
    EXPECT_EQ(clicks, 0);
    Play(script, 1);  // frame 3: the finger lifts
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->WasClicked());
    EXPECT_FALSE(button->IsPressed());
    Play(script, 1);
    EXPECT_FALSE(button->WasClicked()) << "a click is news for one frame only";
    Play(script, 3);  // frame 6: the mouse clicks
    EXPECT_EQ(clicks, 2);
    // Runs frames 8 to 27. The tap at x = 530 is 10 px left of the button's edge at 540, and the
    // slide ends at 900, past its right edge at 740.
    Play(script, 20);
    EXPECT_EQ(clicks, 2) << "a tap beside it and a press released elsewhere do not click";
    EXPECT_TRUE(script.Finished());
}

TEST_F(ButtonTest, MouseClicksWhenATouchScreenIsPresentToo) {
    Input::SetTouchDevicePresent(true);  // the mouse is no longer a finger
    // (600, 350) is inside the button, so a click must arrive although no touch is made from the
    // mouse.
    InputScript script = Script(R"({"frame": 0, "mouse": "click", "button": 0, "x": 600, "y": 350})");
    Play(script, 3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(ButtonTest, DisabledButtonIgnoresTaps) {
    button->interactable = false;
    InputScript script = Script(R"({"frame": 0, "touch": "tap", "id": 1, "x": 640, "y": 360})");
    Play(script, 3);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, EachFingerDragsItsOwnArea) {
    Object& canvas = MakeCanvas();
    // Left half: a button; right half: a look area.
    Object& left = MakeWidget(canvas, "AimButton", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* aim = left.AddComponent<Button>();
    Object& right = MakeWidget(canvas, "RotationBg", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* look = right.AddComponent<DragProbe>();
    InputScript script = Script(R"(
{"frame": 0, "touch": "down", "id": 10, "x": 100, "y": 100}
{"frame": 0, "touch": "down", "id": 20, "x": 900, "y": 300}
{"frame": 1, "touch": "move", "id": 20, "x": 930, "y": 310}
{"frame": 2, "touch": "move", "id": 20, "x": 960, "y": 305}
{"frame": 3, "touch": "up", "id": 10}
{"frame": 4, "touch": "up", "id": 20}
)");
    Play(script, 3);
    // Finger 10 has not moved since frame 0, and finger 20's drag must not take its press away.
    EXPECT_TRUE(aim->IsPressed());
    // The drag starts past 10 px: the first move (31.6 px) already counts in full.
    EXPECT_FLOAT_EQ(look->moved.x, 60);
    // The y steps are +10 and then -5, so the sum keeps the sign of each move.
    EXPECT_FLOAT_EQ(look->moved.y, 5);
    Play(script, 1);
    EXPECT_FALSE(aim->IsPressed()) << "lifting the aim finger releases only aiming";
    EXPECT_EQ(look->ups.size(), 0u);
    Play(script, 2);
    ASSERT_EQ(look->ups.size(), 1u);
    // Both lists hold just 20, so finger 10 did not reach the look area.
    EXPECT_EQ(look->downs, look->ups) << "the same finger id goes down and up";
}

TEST_F(UiTest, DraggingAListThroughAButtonScrollsInsteadOfClicking) {
    Object& canvas = MakeCanvas();
    // A 300 × 200 viewport with 600 units of content and one button on it.
    Object& view = MakeWidget(canvas, "List", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 200});
    Object& content = MakeWidget(view, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 600});
    Object& item = MakeWidget(content, "Item", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80});
    auto* button = item.AddComponent<Button>();
    int clicks = 0;
    button->onClick().Subscribe([&] { ++clicks; });
    auto* scroll = view.AddComponent<ScrollView>();
    scroll->content = content.GetComponent<RectTransform>();
    // With inertia the list could coast on after the finger lifts, and the exact position checked
    // below would not hold.
    scroll->inertia = false;
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 1.0f) << "starts at the top";
    // The item spans y 380..460 of the screen (viewport top at 460).
    InputScript script = Script(R"(
{"frame": 0, "touch": "down", "id": 1, "x": 640, "y": 420}
{"frame": 1, "touch": "move", "id": 1, "x": 640, "y": 470}
{"frame": 2, "touch": "move", "id": 1, "x": 640, "y": 520}
{"frame": 3, "touch": "up", "id": 1}
{"frame": 6, "mouse": "move", "x": 640, "y": 360}
{"frame": 7, "mouse": "scroll", "dy": -100}
)");
    Play(script, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed()) << "the drag took the press away from the button";
    // Moved up 100 units of the 400 that are hidden.
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0.75f, 1e-4f);
    // Runs frames 5 to 9, in which the mouse is placed over the list before the wheel turns.
    Play(script, 5);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0.0f, 1e-4f)
        << "the wheel scrolls to the end and stops there";
}
