#pragma once
// The immediate overlay: shapes and text that game code (debug views, name
// tags, guides) asks for during a frame, drawn over every canvas in screen
// pixels (origin bottom-left, y up). Requests last one frame: they are drawn
// by Ui::BuildFrame and dropped by the next Ui::ProcessInput.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

class Overlay {
public:
    struct Command {
        enum class Kind : uint8_t { Text, FillRect, StrokeRect, Line, Circle, Image };
        Kind kind = Kind::Text;
        Vec2 a{0, 0}, b{0, 0};  // text position / rectangle min, max / line ends / circle centre
        Rgba color{1, 1, 1, 1};
        float size = 18;      // text size, line or outline thickness, circle radius (px)
        float thickness = 0;  // circle outline; 0 fills
        TextAnchor anchor = TextAnchor::UpperLeft;
        std::string text;            // the text / the image's sprite name
        bool underCanvases = false;  // drawn beneath the canvases instead of over them
    };

    // While one lives, requests are drawn beneath every canvas: a full-screen
    // picture (a weapon's sight) that the heads-up display stays readable over.
    class UnderCanvases {
    public:
        UnderCanvases();
        ~UnderCanvases();
        UnderCanvases(const UnderCanvases&) = delete;
        UnderCanvases& operator=(const UnderCanvases&) = delete;
    };

    // `position` is the point of the text's box named by `anchor`.
    static void Text(Vec2 position, std::string_view text, Rgba color = {1, 1, 1, 1}, float size = 18,
                     TextAnchor anchor = TextAnchor::UpperLeft);
    static void FillRect(const Rect& rect, Rgba color);
    static void StrokeRect(const Rect& rect, Rgba color, float thickness = 1);
    static void Line(Vec2 from, Vec2 to, Rgba color, float thickness = 1);
    // thickness 0 fills the disc.
    static void Circle(Vec2 center, float radius, Rgba color, float thickness = 0);
    // A named sprite (an image under assets/ or a texture made in code, such as a
    // render target) stretched over `rect` and tinted by `tint`; an unknown name
    // draws the tint alone.
    static void Image(const Rect& rect, std::string_view sprite, Rgba tint = {1, 1, 1, 1});

    static const std::vector<Command>& Commands();
    static void Clear();
};
