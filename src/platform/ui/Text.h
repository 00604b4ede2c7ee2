#pragma once
// A text label: UTF-8, drawn with the game's font (Chinese included). The size
// is the line height in canvas units; the text is laid out inside its
// rectangle by `alignment`, wrapping at its width unless `wrap` is off.
// Texts are not touch targets unless `raycastTarget` is set.
#include <string>

#include "platform/ui/Graphic.h"

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                      "MiddleLeft", "MiddleCenter", "MiddleRight",
                                      "LowerLeft",  "LowerCenter",  "LowerRight"};
};

class Text : public Graphic {
    FRONTLINE_COMPONENT(Text, Graphic)
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 24;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
    Rgba shadowColor{0, 0, 0, 0};    // alpha 0: no shadow
    Vec2 shadowOffset{1.5f, -1.5f};  // canvas units

    static void DeclareFields(FieldTable<Text>& f);
};
