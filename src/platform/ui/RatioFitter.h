#pragma once
// Keeps a widget's width to height ratio: one side follows the anchors, the
// other is derived (width / height = aspectRatio).
#include "platform/core/Component.h"

enum class AspectMode : uint8_t { None, WidthControlsHeight, HeightControlsWidth };
template <>
struct EnumNames<AspectMode> {
    static constexpr std::array names{"None", "WidthControlsHeight", "HeightControlsWidth"};
};

class RatioFitter : public Component {
    FRONTLINE_COMPONENT(RatioFitter, Component)
public:
    AspectMode aspectMode = AspectMode::WidthControlsHeight;
    float aspectRatio = 1;

    static void DeclareFields(FieldTable<RatioFitter>& f) {
        f.Add("aspectMode", &RatioFitter::aspectMode).Add("aspectRatio", &RatioFitter::aspectRatio);
    }
};
