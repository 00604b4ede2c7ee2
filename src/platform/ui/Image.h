#pragma once
// A rectangle of colour, optionally textured by a named sprite (an image under
// assets/ or a texture made in code, such as a render target; the renderer
// resolves the name). Filled images show part of themselves: bars and dials.
#include <string>

#include "platform/ui/Graphic.h"

enum class ImageType : uint8_t { Simple, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
template <>
struct EnumNames<ImageType> {
    static constexpr std::array names{"Simple", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::array names{"Horizontal", "Vertical", "Radial360"};
};

class Image : public Graphic {
    FRONTLINE_COMPONENT(Image, Graphic)
public:
    std::string sprite;  // empty: plain colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where filling starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;  // 0..1, for Filled
    bool fillClockwise = true;
    // The part of the texture shown: x, y, width, height in texture fractions
    // (origin bottom-left). Sizes above 1 repeat a texture made to wrap.
    Vec4 uvRect{0, 0, 1, 1};

    static void DeclareFields(FieldTable<Image>& f);
};
