/*
 * Checks that Chinese team names reach the screen as real glyphs. The first test looks the
 * characters up in the font; the second draws them and searches the finished vertex buffers for
 * quads that carry each glyph's texture corners. The counts depend on both texts using size 36, so
 * that they share one font and its texture coordinates.
 */
#include <imgui.h>

#include "UiFixture.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderBridge.h"

namespace {
// Glyph quads (4 vertices each) that use the glyph of `c`.
int QuadsWithGlyph(const ImDrawData* data, const ImFontGlyph* g) {
    int quads = 0;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        // Steps one vertex at a time, so it needs no fixed quad alignment: only a quad's first
        // corner has (U0, V0) with (U1, V1) two vertices later. The bound keeps v + 2 inside the
        // buffer.
        for (int v = 0; v + 3 < list->VtxBuffer.Size; ++v) {
            const ImDrawVert& a = list->VtxBuffer[v];
            if (a.uv.x == g->U0 && a.uv.y == g->V0 && list->VtxBuffer[v + 2].uv.x == g->U1 &&
                list->VtxBuffer[v + 2].uv.y == g->V1)
                ++quads;
        }
    }
    return quads;
}
}  // namespace

TEST_F(UiTest, TeamNamesHaveRealGlyphs) {
    ImFont* font = UiRender::FontFor(36);
    ASSERT_NE(font, nullptr);
    const ImFontGlyph* question = font->FindGlyphNoFallback('?');
    ASSERT_NE(question, nullptr);
    for (ImWchar c : {ImWchar(0x84DD), ImWchar(0x961F), ImWchar(0x7EA2), ImWchar(0x221E)}) {  // 蓝 队 红 ∞
        const ImFontGlyph* g = font->FindGlyphNoFallback(c);
        ASSERT_NE(g, nullptr) << "missing U+" << std::hex << c;
        EXPECT_TRUE(g->Visible);
        // A character that was mapped to the question mark's image would share its texture
        // position.
        EXPECT_NE(g->U0, question->U0);
        EXPECT_GT(g->AdvanceX, 20.0f) << "a full-width glyph at 36 px";
    }
}

TEST_F(UiTest, TextWidgetDrawsItsChineseGlyphs) {
    Object& canvas = MakeCanvas();
    Object& label = scene().CreateObject("VictoryText", &canvas);
    auto* rt = label.AddComponent<RectTransform>();
    rt->sizeDelta = {400, 60};
    auto* text = label.AddComponent<Text>();
    text->text = "蓝队";
    text->fontSize = 36;
    text->alignment = TextAnchor::MiddleCenter;
    Overlay::Text({10, 700}, "红队", {1, 0, 0, 1}, 36);
    Ui::BuildFrame();
    ImDrawData* data = UiRender::DrawData();
    ASSERT_NE(data, nullptr);
    ImFont* font = UiRender::FontFor(36);
    EXPECT_EQ(QuadsWithGlyph(data, font->FindGlyphNoFallback(0x84DD)), 1);  // 蓝
    EXPECT_EQ(QuadsWithGlyph(data, font->FindGlyphNoFallback(0x961F)), 2);  // 队, in both texts
    EXPECT_EQ(QuadsWithGlyph(data, font->FindGlyphNoFallback(0x7EA2)), 1);  // 红
    EXPECT_EQ(QuadsWithGlyph(data, font->FindGlyphNoFallback('?')), 0);
    // Centred: the two glyphs straddle the screen's middle.
    float minX = 1e9f, maxX = -1e9f;
    // The first list holds the widgets alone; the overlay text at x = 10 would drag minX to the
    // left and spoil the centre.
    const ImDrawList* widgets = data->CmdLists[0];
    for (const ImDrawVert& v : widgets->VtxBuffer)
        minX = std::min(minX, v.pos.x), maxX = std::max(maxX, v.pos.x);
    EXPECT_NEAR((minX + maxX) * 0.5f, 640.0f, 2.0f);
}
