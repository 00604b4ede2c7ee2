#pragma once
// Keeps a widget's width to height ratio: one side follows the anchors, the
// other is derived (width / height = aspectRatio).
#include "platform/core/Component.h"

enum class AspectMode : uint8_t { None, WidthControlsHeight, HeightControlsWidth };
template <>
struct EnumNames<AspectMode> {
    static constexpr std::array names{"None", "WidthControlsHeight", "HeightControlsWidth"};
};

class AspectRatioFitter : public Component {
    FRONTLINE_COMPONENT(AspectRatioFitter, Component)
public:
    AspectMode aspectMode = AspectMode::WidthControlsHeight;
    float aspectRatio = 1;

    static void DeclareFields(FieldTable<AspectRatioFitter>& f) {
        f.Add("aspectMode", &AspectRatioFitter::aspectMode)
            .Add("aspectRatio", &AspectRatioFitter::aspectRatio);
    }
};
