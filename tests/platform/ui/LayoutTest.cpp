#include "UiFixture.h"

namespace {
struct AnchorCase {
    const char* name;
    int width, height;
    float match;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;        // screen px, y up, worked out by hand
    bool expand = false;  // the smaller of the width and height scales, match ignored
};

// Reference resolution 1280 × 720 throughout.
const AnchorCase kCases[] = {
    // Pinned to the bottom-right corner, 20 units in.
    {"corner_reference",
     1280,
     720,
     0.0f,
     {1, 0},
     {1, 0},
     {1, 0},
     {-20, 20},
     {200, 100},
     {1060, 20, 200, 100}},
    // 1.5 times the reference: everything scales by 1.5.
    {"corner_large", 1920, 1080, 0.0f, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 100}, {1590, 30, 300, 150}},
    // 4:3 matched on width: scale 0.625, the canvas is 1280 × 960 units.
    {"corner_4_3_width",
     800,
     600,
     0.0f,
     {1, 0},
     {1, 0},
     {1, 0},
     {-20, 20},
     {200, 100},
     {662.5f, 12.5f, 125, 62.5f}},
    // 4:3 matched on height: scale 600/720, the canvas is 960 × 720 units.
    {"corner_4_3_height",
     800,
     600,
     1.0f,
     {1, 0},
     {1, 0},
     {1, 0},
     {-20, 20},
     {200, 100},
     {616.6667f, 16.6667f, 166.6667f, 83.3333f}},
    // Expanding: 4:3 takes the width's scale (0.625), as matching the width does...
    {"corner_4_3_expand",
     800,
     600,
     1.0f,
     {1, 0},
     {1, 0},
     {1, 0},
     {-20, 20},
     {200, 100},
     {662.5f, 12.5f, 125, 62.5f},
     true},
    // ... and a phone's 2400 × 1080 the height's (1.5): 1600 × 720 units.
    {"corner_wide_expand",
     2400,
     1080,
     0.0f,
     {1, 0},
     {1, 0},
     {1, 0},
     {-20, 20},
     {200, 100},
     {2070, 30, 300, 150},
     true},
    // A score bar anchored over the left quarter, full height.
    {"bar_quarter", 1920, 1080, 0.5f, {0, 0}, {0.25f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 480, 1080}},
    // Stretched across with 10 units of margin, 40 tall at the top.
    {"top_strip", 2560, 1440, 0.5f, {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 40}, {20, 1340, 2520, 80}},
};

void PrintTo(const AnchorCase& c, std::ostream* os) {
    *os << c.name;
}

class AnchorTest : public UiTest, public ::testing::WithParamInterface<AnchorCase> {};
}  // namespace

TEST_P(AnchorTest, PlacesWidgetOnScreen) {
    const AnchorCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    Object& canvas = MakeCanvas(c.match);
    if (c.expand) canvas.GetComponent<Canvas>()->screenMatchMode = ScreenMatchMode::Expand;
    Object& w = MakeWidget(canvas, "W", c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    Rect r = w.GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.x, c.expected.x, 0.01f);
    EXPECT_NEAR(r.y, c.expected.y, 0.01f);
    EXPECT_NEAR(r.width, c.expected.width, 0.01f);
    EXPECT_NEAR(r.height, c.expected.height, 0.01f);
    // The hit test agrees with the rectangle: just inside hits, just outside misses.
    Vec2 inside = c.expected.Min() + Vec2(1, 1);
    Vec2 outside = c.expected.Min() - Vec2(1, 1);
    EXPECT_EQ(Ui::Raycast(inside), &w);
    if (outside.x >= 0 && outside.y >= 0) {
        EXPECT_EQ(Ui::Raycast(outside), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, AnchorTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, NestedWidgetFollowsParentAtTwoScales) {
    for (int scale : {1, 2}) {
        Screen::SetSize(1280 * scale, 720 * scale);
        Object& canvas = MakeCanvas();
        // A panel hanging from the top centre, and a child filling it less 10 units a side.
        Object& panel = MakeWidget(canvas, "Panel", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {400, 200});
        Object& child = MakeWidget(panel, "Child", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        auto* rt = child.GetComponent<RectTransform>();
        rt->SetOffsetMin({10, 10});
        rt->SetOffsetMax({-10, -10});
        float s = static_cast<float>(scale);
        Rect r = rt->ScreenRect();
        EXPECT_NEAR(r.x, 450 * s, 0.01f) << scale;
        EXPECT_NEAR(r.y, 520 * s, 0.01f) << scale;
        EXPECT_NEAR(r.width, 380 * s, 0.01f) << scale;
        EXPECT_NEAR(r.height, 180 * s, 0.01f) << scale;
        // The child is on top of its parent.
        EXPECT_EQ(Ui::Raycast(r.Center()), &child);
        EXPECT_EQ(Ui::Raycast({445 * s, 620 * s}), &panel);
        scene().DestroyImmediate(canvas);
    }
}

TEST_F(UiTest, TurnedWidgetIsHitWhereItIsDrawn) {
    Object& canvas = MakeCanvas();
    // A 200 × 20 bar at the centre, turned a quarter turn: it now stands upright.
    Object& bar = MakeWidget(canvas, "Bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 20});
    bar.transform().SetLocalEulerAngles({0, 0, 90});
    auto* rt = bar.GetComponent<RectTransform>();
    EXPECT_TRUE(rt->ContainsScreenPoint({640, 360 + 90}));
    EXPECT_FALSE(rt->ContainsScreenPoint({640 + 90, 360}));
    Rect bounds = rt->ScreenRect();
    EXPECT_NEAR(bounds.width, 20, 0.01f);
    EXPECT_NEAR(bounds.height, 200, 0.01f);
}

TEST_F(UiTest, HiddenCanvasIsNotHitAndHigherOrderIsHitFirst) {
    Object& low = MakeCanvas();
    Object& high = MakeCanvas();
    high.GetComponent<Canvas>()->sortingOrder = 5;
    Object& a = MakeWidget(high, "A", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Object& b = MakeWidget(low, "B", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    EXPECT_EQ(Ui::Raycast({10, 10}), &a);
    high.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Ui::Raycast({10, 10}), &b);
    b.GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(Ui::Raycast({10, 10}), nullptr);
}
