// Overlay requests made under Overlay::UnderCanvases are painted before the
// canvases' widgets (a weapon's sight beneath the heads-up display), the rest after them.
#include <imgui.h>

#include "UiFixture.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/UiRenderBridge.h"

namespace {
// Draw order of the first vertex of this colour: lists in their order, then vertices; -1 if none.
long FirstWithColor(const ImDrawData* data, ImU32 color) {
    long order = 0;
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
            if (v.col == color) return order;
            ++order;
        }
    return -1;
}
}  // namespace

TEST_F(UiTest, OverlayUnderCanvasesIsPaintedBeneathTheWidgets) {
    Object& canvas = MakeCanvas();
    Object& panel = MakeWidget(canvas, "ScorePanel", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -8}, {460, 44});
    panel.GetComponent<Image>()->color = {0, 1, 0, 1};
    Frames(1);
    {
        Overlay::UnderCanvases outer;
        Overlay::FillRect(Rect(0, 0, 1280, 720), {0, 0, 0, 1});  // the sight's black
        Overlay::UnderCanvases nested;
    }
    Overlay::FillRect(Rect(600, 300, 80, 80), {1, 0, 0, 1});  // a rangefinder's text box, say
    ASSERT_EQ(Overlay::Commands().size(), 2u);
    EXPECT_TRUE(Overlay::Commands()[0].underCanvases);
    EXPECT_FALSE(Overlay::Commands()[1].underCanvases) << "over the canvases once the scopes are gone";
    Ui::BuildFrame();
    const ImDrawData* data = UiRender::DrawData();
    ASSERT_NE(data, nullptr);
    const long black = FirstWithColor(data, IM_COL32(0, 0, 0, 255));
    const long green = FirstWithColor(data, IM_COL32(0, 255, 0, 255));
    const long red = FirstWithColor(data, IM_COL32(255, 0, 0, 255));
    ASSERT_GE(black, 0);
    ASSERT_GE(green, 0);
    ASSERT_GE(red, 0);
    EXPECT_LT(black, green) << "the black first, the panel over it";
    EXPECT_LT(green, red);
}
