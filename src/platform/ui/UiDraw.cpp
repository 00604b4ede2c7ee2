// The draw pass: widget trees, the open drop-down list and the overlay into
// ImGui draw lists, in screen pixels (ImGui's y runs down; ours runs up).
#include <imgui.h>

#include <cfloat>
#include <cmath>
#include <string_view>

#include "platform/core/Time.h"
#include "platform/input/Screen.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiRenderBridge.h"

namespace uistate {
std::vector<UiNode>& DrawNodes();
Object* FocusedObject();
}  // namespace uistate
namespace uifonts {
void Destroy();
bool Exists();
}  // namespace uifonts

namespace {
// A function-local static, so it exists whenever SetTextureResolver first stores into it.
// TextureFor reads the same object through this reference.
std::function<ImTextureID(std::string_view)>& Resolver() {
    static std::function<ImTextureID(std::string_view)> resolver;
    return resolver;
}
// Set once BuildFrame has finished a frame and cleared by Shutdown; DrawData hands out nothing
// while it is false.
bool hasDrawData = false;

// Where the drawing functions send their shapes. Geometry stays in y-up screen pixels until P
// turns it, so a point must pass through P exactly once.
struct Painter {
    ImDrawList* dl;
    float height;  // screen height, px

    // Flips y: with a height of 720, a point at y 700 lands at 20 from the top.
    ImVec2 P(Vec2 p) const { return ImVec2(p.x, height - p.y); }
    static ImU32 Color(Rgba c) {
        return ImGui::ColorConvertFloat4ToU32(
            ImVec4(math::Clamp01(c.r), math::Clamp01(c.g), math::Clamp01(c.b), math::Clamp01(c.a)));
    }
    // The flip makes (xMin, yMax) the upper-left corner ImGui expects. The final true intersects
    // with the clip already in force, and each push needs a matching PopClipRect.
    void PushClip(const Rect& r) { dl->PushClipRect(P({r.xMin(), r.yMax()}), P({r.xMax(), r.yMin()}), true); }
};

// Null means no texture: Quad and RadialFill then draw in plain colour, so images still show
// before a resolver is set.
ImTextureID TextureFor(const std::string& sprite) {
    if (sprite.empty() || !Resolver()) return nullptr;
    return Resolver()(sprite);
}

// A quad of the rectangle `r` (local units) with texture coordinates `uv`
// (min, max in ImGui's top-down convention).
void Quad(Painter& p, const Affine2& m, Rect r, ImVec2 uv0, ImVec2 uv1, ImTextureID tex, ImU32 col) {
    // Corners go through the transform first and the y flip second, so turned or mirrored widgets
    // keep the right shape.
    ImVec2 a = p.P(m.Apply({r.xMin(), r.yMax()}));  // top-left
    ImVec2 b = p.P(m.Apply(r.Max()));               // top-right
    ImVec2 c = p.P(m.Apply({r.xMax(), r.yMin()}));  // bottom-right
    ImVec2 d = p.P(m.Apply(r.Min()));               // bottom-left
    if (!tex) {
        // AddRectFilled takes just two corners and needs a above and to the left of c. Transforms
        // that fail this test draw all four corners instead.
        if (m.AxisAligned() && m.a > 0 && m.d > 0)
            p.dl->AddRectFilled(a, c, col);
        else
            p.dl->AddQuadFilled(a, b, c, d, col);
        return;
    }
    // uv0 belongs to the top-left corner and uv1 to the bottom-right; the other two corners mix
    // their components.
    p.dl->AddImageQuad(tex, a, b, c, d, uv0, ImVec2(uv1.x, uv0.y), uv1, ImVec2(uv0.x, uv1.y), col);
}

// A pie of the rectangle from angle `start` sweeping `sweep` radians (y up, counter-clockwise positive).
void RadialFill(Painter& p, const Affine2& m, Rect r, float start, float sweep, ImVec2 uv0, ImVec2 uv1,
                ImTextureID tex, ImU32 col) {
    // A full turn gets 48 segments and a quarter turn 12; slivers still get 2.
    int segments = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (2 * math::PI) * 48)));
    Vec2 c = r.Center();
    Vec2 half = r.Size() * 0.5f;
    // Maps a local point to its place in the whole rectangle's texture, so a partial pie cuts the
    // sprite instead of squeezing it. A side of zero length yields uv0 rather than a division by
    // zero.
    auto uvAt = [&](Vec2 local) {
        float u = r.width > 0 ? (local.x - r.xMin()) / r.width : 0;
        float v = r.height > 0 ? (r.yMax() - local.y) / r.height : 0;
        return ImVec2(uv0.x + (uv1.x - uv0.x) * u, uv0.y + (uv1.y - uv0.y) * v);
    };
    // Follows a ray from the centre to whichever side it meets first. With half = (50, 20) at 45
    // degrees, tx is about 70.7 and ty about 28.3, so the point lies (20, 20) from the centre. The
    // 1e-6 test avoids dividing by zero along an axis.
    auto edge = [&](float angle) {
        Vec2 dir{std::cos(angle), std::sin(angle)};
        float tx = std::fabs(dir.x) > 1e-6f ? half.x / std::fabs(dir.x) : FLT_MAX;
        float ty = std::fabs(dir.y) > 1e-6f ? half.y / std::fabs(dir.y) : FLT_MAX;
        return c + dir * std::min(tx, ty);
    };
    // The texture must be current before PrimReserve, because the reserved triangles join the draw
    // command active at that moment.
    if (tex) p.dl->PushTextureID(tex);
    // Without a sprite the font texture stays bound, and its white pixel lets the vertex colour
    // through unchanged.
    ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    // The reservation must match the writes below exactly: 12 segments take 36 indices and 14
    // vertices, namely the centre plus 13 rim points.
    p.dl->PrimReserve(segments * 3, segments + 2);
    // Read after PrimReserve, which may restart the numbering, and before the first PrimWriteVtx,
    // which advances it. This is the index of the centre vertex.
    ImDrawIdx base = static_cast<ImDrawIdx>(p.dl->_VtxCurrentIdx);
    p.dl->PrimWriteVtx(p.P(m.Apply(c)), tex ? uvAt(c) : white, col);
    // Runs to segments inclusive, since n slices need n + 1 rim points.
    for (int i = 0; i <= segments; ++i) {
        Vec2 q = edge(start + sweep * static_cast<float>(i) / static_cast<float>(segments));
        p.dl->PrimWriteVtx(p.P(m.Apply(q)), tex ? uvAt(q) : white, col);
    }
    // Slice i joins the centre with rim points i and i + 1, stored at base + 1 + i and base + 2 +
    // i.
    for (int i = 0; i < segments; ++i) {
        p.dl->PrimWriteIdx(base);
        p.dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
        p.dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
    }
    if (tex) p.dl->PopTextureID();
}

void PaintImage(Painter& p, const UiNode& node, const Image& image) {
    Rgba color = image.DrawColor();
    if (color.a <= 0.0f) return;
    ImU32 col = Painter::Color(color);
    ImTextureID tex = TextureFor(image.sprite);
    Rect r = node.frame.rect;
    // For uvRect (0, 0.25, 0.5, 0.5) the lines below give u0 = 0, u1 = 0.5, vTop = 0.25 and
    // vBottom = 0.75.
    const Vec4& uv = image.uvRect;
    // uvRect is bottom-up; ImGui's texture space is top-down.
    float u0 = uv.x, u1 = uv.x + uv.z, vTop = 1.0f - (uv.y + uv.w), vBottom = 1.0f - uv.y;
    // Straight fills shrink the rectangle and its texture range by the same fraction, so the
    // sprite is cut off and not squashed.
    if (image.type == ImageType::Filled) {
        float f = math::Clamp01(image.fillAmount);
        if (f <= 0.0f) return;
        switch (image.fillMethod) {
            case FillMethod::Horizontal:
                // Origin 1 keeps the right edge fixed. With width 200, fill 0.25 and u from 0 to
                // 1, the last 50 units remain and u0 becomes 0.75.
                if (image.fillOrigin == 1) {
                    r = Rect(r.xMax() - r.width * f, r.y, r.width * f, r.height);
                    u0 = u1 - (u1 - u0) * f;
                } else {
                    r.width *= f;
                    u1 = u0 + (u1 - u0) * f;
                }
                break;
            case FillMethod::Vertical:
                // Origin 1 hangs the fill from the top edge, so vBottom moves; otherwise it grows
                // from the bottom and vTop moves. At fill 0.25 over the full texture, that is
                // vBottom = 0.25 or vTop = 0.75.
                if (image.fillOrigin == 1) {
                    r = Rect(r.x, r.yMax() - r.height * f, r.width, r.height * f);
                    vBottom = vTop + (vBottom - vTop) * f;
                } else {
                    r.height *= f;
                    vTop = vBottom - (vBottom - vTop) * f;
                }
                break;
            case FillMethod::Radial360: {
                // Origins 0 to 3 start at the bottom, right, top and left. The clamp below keeps
                // any other value inside the table.
                static constexpr float kStart[4] = {-0.5f * math::PI, 0.0f, 0.5f * math::PI, math::PI};
                float start = kStart[math::Clamp(image.fillOrigin, 0, 3)];
                // Angles grow counter-clockwise, so a clockwise fill sweeps negatively: origin 2
                // at fill 0.25 runs from the top to the right side.
                float sweep = 2.0f * math::PI * f * (image.fillClockwise ? -1.0f : 1.0f);
                RadialFill(p, node.frame.toScreen, r, start, sweep, ImVec2(u0, vTop), ImVec2(u1, vBottom),
                           tex, col);
                // Leaves before the Quad below, which would cover the pie with the whole image.
                return;
            }
        }
    }
    Quad(p, node.frame.toScreen, r, ImVec2(u0, vTop), ImVec2(u1, vBottom), tex, col);
}

// Points into the text given to LayoutLines, so a line is valid only while that text lives. The
// end is exclusive.
struct TextLine {
    const char* begin;
    const char* end;
    float width;  // px
};

// Splits `text` into lines (newlines, and wrapping at `wrapWidth` px when > 0).
void LayoutLines(ImFont* font, float px, std::string_view text, float wrapWidth, std::vector<TextLine>& out) {
    out.clear();
    const char* s = text.data();
    const char* end = s + text.size();
    // Ratio of the wanted size to the baked one, which the wrap call needs: 27 px from a 36 px
    // font gives 0.75.
    float scale = px / font->FontSize;
    // The test includes end, so empty text gives one empty line and "a\n" gives two. The list is
    // therefore never empty, and PaintTextBox relies on that when it computes size() - 1.
    while (s <= end) {
        const char* nl = static_cast<const char*>(memchr(s, '\n', static_cast<size_t>(end - s)));
        const char* lineEnd = nl ? nl : end;
        const char* cur = s;
        // The body runs at least once so that a blank line is still recorded and takes up its
        // height.
        do {
            const char* brk = lineEnd;
            if (wrapWidth > 0) {
                brk = font->CalcWordWrapPositionA(scale, cur, lineEnd, wrapWidth);
                if (brk == cur && cur < lineEnd) ++brk;  // always make progress
                // Never cut a UTF-8 sequence.
                while (brk < lineEnd && (static_cast<unsigned char>(*brk) & 0xC0) == 0x80) ++brk;
            }
            float w = font->CalcTextSizeA(px, FLT_MAX, 0.0f, cur, brk).x;
            out.push_back({cur, brk, w});
            cur = brk;
            while (cur < lineEnd && *cur == ' ') ++cur;  // a wrapped line does not start with a space
        } while (cur < lineEnd);
        if (!nl) break;
        s = nl + 1;
    }
}

// Draws `text` inside the axis-aligned screen box `box` (y up). Returns the
// end of the last line (screen px, y up), for a caret.
Vec2 PaintTextBox(Painter& p, std::string_view text, const Rect& box, float px, TextAnchor anchor, bool wrap,
                  float lineSpacing, ImU32 col, Vec2 shadowOffset, ImU32 shadowCol, bool shadow) {
    ImFont* font = UiRender::FontFor(px);
    // Kept between calls to reuse its memory. Every call refills it, so PaintTextBox must not run
    // twice at the same time.
    static std::vector<TextLine> lines;
    LayoutLines(font, px, text, wrap ? box.width : 0.0f, lines);
    float lineHeight = px * lineSpacing;
    // The last line counts only its own height: three lines at 20 px with spacing 1.5 take 30 * 2
    // + 20 = 80.
    float total = lineHeight * static_cast<float>(lines.size() - 1) + px;
    // The anchor's value counts through a 3 by 3 grid row by row from the top left: 5 gives column
    // 2, row 1, so right-aligned at mid-height.
    int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    // Upper edge of the block. In the middle row, a centre at y 100 and a total of 80 put it at
    // 140, and the text reaches down to 60.
    float top = row == 0 ? box.yMax() : row == 1 ? box.Center().y + total * 0.5f : box.yMin() + total;
    Vec2 caret{box.xMin(), top - px};
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& l = lines[i];
        float x = column == 0   ? box.xMin()
                  : column == 1 ? box.Center().x - l.width * 0.5f
                                : box.xMax() - l.width;
        float y = top - lineHeight * static_cast<float>(i);
        // Whole pixels keep the glyphs sharp; the caret below uses the unrounded position.
        ImVec2 at = p.P({std::round(x), std::round(y)});
        // The shadow goes first so the text covers it. Its offset is y up while `at` is y down,
        // hence the minus: an offset of (1, -1) falls one pixel right and one down.
        if (shadow)
            p.dl->AddText(font, px, ImVec2(at.x + shadowOffset.x, at.y - shadowOffset.y), shadowCol, l.begin,
                          l.end);
        p.dl->AddText(font, px, at, col, l.begin, l.end);
        caret = {x + l.width, y - px};
    }
    return caret;
}

// Returns the caret point for axis-aligned text. Hidden, tiny or turned text returns the
// lower-left corner of its screen bounds instead.
Vec2 PaintText(Painter& p, const UiNode& node, const Text& text) {
    Rgba color = text.DrawColor();
    const Affine2& m = node.frame.toScreen;
    float scale = std::sqrt(m.a * m.a + m.b * m.b);
    // Font sizes are in local units: 18 at a scale of 2 is drawn at 36 px.
    float px = text.fontSize * scale;
    Rect box = uilayout::ScreenBounds(node.frame);
    if (color.a <= 0.0f || px < 1.0f) return box.Min();
    Rgba sc = text.shadowColor;
    // The shadow fades with its text: alpha 0.5 on both leaves 0.25.
    sc.a *= color.a;
    Vec2 shadowOffset = text.shadowOffset * scale;
    if (m.AxisAligned())
        return PaintTextBox(p, text.text, box, px, text.alignment, text.wrap, text.lineSpacing,
                            Painter::Color(color), shadowOffset, Painter::Color(sc), sc.a > 0);
    // Turned text: lay it out unturned about the pivot, then turn its vertices.
    Rect local = node.frame.rect;
    Vec2 pivot = m.Apply({0, 0});
    // The local rectangle scaled and moved to the screen but not turned, so lines wrap as they
    // would upright.
    Rect flat(pivot.x + local.xMin() * scale, pivot.y + local.yMin() * scale, local.width * scale,
              local.height * scale);
    // Marks where this text's vertices begin, so the loop below leaves shapes drawn earlier alone.
    int first = p.dl->VtxBuffer.Size;
    PaintTextBox(p, text.text, flat, px, text.alignment, text.wrap, text.lineSpacing, Painter::Color(color),
                 shadowOffset, Painter::Color(sc), sc.a > 0);
    float angle = std::atan2(m.b, m.a);
    float cs = std::cos(angle), sn = std::sin(angle);
    ImVec2 c = p.P(pivot);
    for (int i = first; i < p.dl->VtxBuffer.Size; ++i) {
        ImVec2& v = p.dl->VtxBuffer[i].pos;
        float dx = v.x - c.x, dy = v.y - c.y;  // y down: the turn runs the other way
        // At 90 degrees a vertex 10 px right of the pivot (dx = 10, dy = 0) moves to 10 px above
        // it, which is counter-clockwise on screen.
        v = ImVec2(c.x + dx * cs + dy * sn, c.y - dx * sn + dy * cs);
    }
    return box.Min();
}

// Paints in list order, so a later node covers an earlier one.
void PaintNodes(Painter& p, const std::vector<UiNode>& nodes) {
    Object* focused = uistate::FocusedObject();
    for (const UiNode& node : nodes) {
        if (node.clipped) p.PushClip(node.clip);
        if (const Graphic* g = node.graphic) {
            // IsA also accepts derived classes. A graphic that is neither an Image nor a Text
            // draws nothing.
            if (g->Type().IsA(Image::StaticType())) {
                PaintImage(p, node, static_cast<const Image&>(*g));
            } else if (g->Type().IsA(Text::StaticType())) {
                Vec2 end = PaintText(p, node, static_cast<const Text&>(*g));
                // The caret of a focused field blinks after its text.
                if (focused && node.object->transform().Parent() &&
                    &node.object->transform().Parent()->object() == focused) {
                    auto* field = focused->GetComponent<InputField>();
                    const Text& t = static_cast<const Text&>(*g);
                    // Only the field's own text component gets the caret, not another Text under
                    // the same parent. It shows while the fraction of unscaledTime is below 0.5.
                    if (field && field->textComponent.Get() == &t &&
                        std::fmod(Time::unscaledTime, 1.0f) < 0.5f) {
                        // The same size PaintText used, so the caret is as tall as the line. It
                        // rises from `end`, the bottom of the last line.
                        float px = t.fontSize * std::sqrt(node.frame.toScreen.a * node.frame.toScreen.a +
                                                          node.frame.toScreen.b * node.frame.toScreen.b);
                        p.dl->AddLine(p.P({end.x + 1, end.y}), p.P({end.x + 1, end.y + px}),
                                      Painter::Color(t.DrawColor()), 2.0f);
                    }
                }
            }
        }
        // Must test the same condition as the push above, or the clip stack goes out of balance.
        if (node.clipped) p.dl->PopClipRect();
    }
}

void PaintDropdown(Painter& p, const Dropdown& d) {
    std::vector<Rect> items = uilayout::DropdownItems(d);
    // A list without rows has no first rectangle to start the union from.
    if (items.empty()) return;
    Rect all = items.front();
    for (const Rect& r : items)
        all = Rect::MinMax(glm::min(all.Min(), r.Min()), glm::max(all.Max(), r.Max()));
    p.dl->AddRectFilled(p.P({all.xMin(), all.yMax()}), p.P({all.xMax(), all.yMin()}),
                        Painter::Color(d.listColor));
    // Without a caption the text is half a row high, 20 px in a 40 px row; otherwise it matches
    // the caption's size on screen.
    float px = items.front().height * 0.5f;
    if (const Text* caption = d.captionText.Get()) {
        const Affine2 m = uilayout::FrameOf(caption->object()).toScreen;
        px = caption->fontSize * std::sqrt(m.a * m.a + m.b * m.b);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const Rect& r = items[i];
        if (static_cast<int>(i) == d.value)
            p.dl->AddRectFilled(p.P({r.xMin(), r.yMax()}), p.P({r.xMax(), r.yMin()}),
                                Painter::Color(d.selectedItemColor));
        // Pads 0.6 of the text size on both sides: at 20 px the text starts 12 px in and the box
        // is 24 px narrower, but never below zero.
        Rect inner(r.x + px * 0.6f, r.y, std::max(0.0f, r.width - px * 1.2f), r.height);
        // Row i shows option i, so DropdownItems must not return more rectangles than there are
        // options.
        PaintTextBox(p, d.options[i], inner, px, TextAnchor::MiddleLeft, false, 1.0f,
                     Painter::Color(d.itemTextColor), {0, 0}, 0, false);
    }
}

// BuildFrame calls this twice with opposite flags, so each command is drawn in exactly one of the
// two passes.
void PaintOverlay(Painter& p, bool underCanvases) {
    for (const Overlay::Command& c : Overlay::Commands()) {
        if (c.underCanvases != underCanvases) continue;
        ImU32 col = Painter::Color(c.color);
        switch (c.kind) {
            case Overlay::Command::Kind::Text: {
                ImFont* font = UiRender::FontFor(c.size);
                ImVec2 size = font->CalcTextSizeA(c.size, FLT_MAX, 0.0f, c.text.c_str());
                Rect box(c.a.x, c.a.y - size.y, size.x, size.y);  // upper-left at the point
                int column = static_cast<int>(c.anchor) % 3, row = static_cast<int>(c.anchor) / 3;
                // Shifts the box until its anchor sits on the point. A 100 by 20 text centred on
                // (400, 300) moves from x 400, y 280 to x 350, y 290.
                box.x -= size.x * 0.5f * static_cast<float>(column);
                box.y += size.y * 0.5f * static_cast<float>(row);
                PaintTextBox(p, c.text, box, c.size, c.anchor, false, 1.0f, col, {0, 0}, 0, false);
                break;
            }
            case Overlay::Command::Kind::FillRect:
                p.dl->AddRectFilled(p.P({c.a.x, c.b.y}), p.P({c.b.x, c.a.y}), col);
                break;
            case Overlay::Command::Kind::StrokeRect:
                // `size` depends on the kind: line thickness here and for Line, radius for Circle,
                // pixel height for Text.
                p.dl->AddRect(p.P({c.a.x, c.b.y}), p.P({c.b.x, c.a.y}), col, 0.0f, 0, c.size);
                break;
            case Overlay::Command::Kind::Line:
                p.dl->AddLine(p.P(c.a), p.P(c.b), col, c.size);
                break;
            case Overlay::Command::Kind::Circle:
                // A positive thickness draws a ring, anything else a filled disc. The segment
                // count of 0 lets ImGui choose by radius.
                if (c.thickness > 0)
                    p.dl->AddCircle(p.P(c.a), c.size, col, 0, c.thickness);
                else
                    p.dl->AddCircleFilled(p.P(c.a), c.size, col);
                break;
            case Overlay::Command::Kind::Image:
                // Here `text` names the sprite. If it resolves to no texture, the rectangle is
                // filled with the plain colour.
                Quad(p, Affine2{}, Rect(c.a.x, c.a.y, c.b.x - c.a.x, c.b.y - c.a.y), ImVec2(0, 0),
                     ImVec2(1, 1), TextureFor(c.text), col);
                break;
        }
    }
}
}  // namespace

void Ui::BuildFrame() {
    // Must come first, since GetIO needs a current context.
    UiRender::EnsureContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    // ImGui requires a positive time step, so a frame with no elapsed time still reports a tiny
    // one.
    io.DeltaTime = std::max(Time::unscaledDeltaTime, 1e-4f);
    ImGui::NewFrame();
    // The background list lies beneath the foreground list used for `top`, and within a list later
    // shapes cover earlier ones. The order of the calls below is thus the stacking order.
    Painter widgets{ImGui::GetBackgroundDrawList(), io.DisplaySize.y};
    PaintOverlay(widgets, true);
    PaintNodes(widgets, uistate::DrawNodes());
    Painter top{ImGui::GetForegroundDrawList(), io.DisplaySize.y};
    if (Dropdown* d = Ui::OpenDropdown()) PaintDropdown(top, *d);
    PaintOverlay(top, false);
    // Closes the draw lists; ImGui::GetDrawData has this frame's result only after it.
    ImGui::Render();
    hasDrawData = true;
}

void Ui::Shutdown() {
    hasDrawData = false;
    uifonts::Destroy();
}

namespace UiRender {
// Null before the first BuildFrame and after Shutdown. Both checks count: measuring text after
// Shutdown creates a new context that has no frame yet. The result lasts until the next
// BuildFrame.
ImDrawData* DrawData() {
    return hasDrawData && uifonts::Exists() ? ImGui::GetDrawData() : nullptr;
}
void SetTextureResolver(std::function<ImTextureID(std::string_view sprite)> resolver) {
    // Replaces the previous resolver; an empty function returns images to plain colour.
    Resolver() = std::move(resolver);
}
}  // namespace UiRender
