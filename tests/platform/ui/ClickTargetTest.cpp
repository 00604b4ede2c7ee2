// The widgets a tool outside the window may click: only what a pointer would
// press now, where it shows.
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

TEST_F(UiTest, ClickTargetsAreThePressableWidgetsWhereTheyShow) {
    Object& canvas = MakeCanvas();
    auto button = [&](Object& parent, const char* name, Vec2 anchor, Vec2 pivot, Vec2 at,
                      Vec2 size) -> Button& {
        return *MakeWidget(parent, name, anchor, anchor, pivot, at, size).AddComponent<Button>();
    };
    // 200 × 100 at the centre of the 1280 × 720 screen, with a label.
    Button& play = button(canvas, "Play", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    Object& label = scene().CreateObject("Label", &play.object());
    label.AddComponent<RectTransform>()->Stretch();
    label.AddComponent<Text>()->text = "开始";
    button(canvas, "Locked", {0, 0}, {0, 0}, {10, 10}, {100, 50}).interactable = false;
    button(canvas, "Covered", {1, 0}, {1, 0}, {-10, 10}, {100, 50});
    MakeWidget(canvas, "Cover", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {300, 200});  // drawn over it
    // A 200-unit-high viewport at the top-left over items 150 units apart: the
    // first shows whole, the second its top 50 units, the third not at all.
    Object& view = MakeWidget(canvas, "View", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 200});
    view.AddComponent<RectMask>();
    for (int i = 0; i < 3; ++i)
        button(view, ("Item" + std::to_string(i)).c_str(), {0, 1}, {0, 1}, {0, -150.0f * i}, {300, 150});
    // Half past the left edge of the screen, and wholly past it.
    button(canvas, "Edge", {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    button(canvas, "Gone", {0, 0.5f}, {0.5f, 0.5f}, {-200, 0}, {100, 50});
    Idle(1);

    std::vector<Ui::ClickTarget> targets = Ui::ClickTargets();
    std::vector<std::string> paths;
    for (const Ui::ClickTarget& t : targets) paths.push_back(t.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"Canvas/Play", "Canvas/View/Item0", "Canvas/View/Item1",
                                               "Canvas/Edge"}));
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[0].text, "开始");
    EXPECT_EQ(targets[0].rect, Rect(540, 310, 200, 100));
    EXPECT_EQ(targets[1].rect, Rect(0, 570, 300, 150));
    EXPECT_EQ(targets[2].rect, Rect(0, 520, 300, 50)) << "cut to the viewport";
    EXPECT_EQ(targets[3].rect, Rect(0, 335, 50, 50)) << "cut to the screen";
}
