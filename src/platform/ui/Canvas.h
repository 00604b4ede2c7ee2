#pragma once
// The root of a widget tree drawn over the game. The canvas covers the screen;
// its size in canvas units follows the scale mode, so layouts authored for a
// reference resolution keep their proportions on any screen. A disabled canvas
// is neither drawn nor hit by touches (`enabled` = visible). A canvas inside
// another canvas only groups: disabling it hides its subtree.
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

enum class CanvasScaleMode : uint8_t {
    ConstantPixelSize,   // one canvas unit = scaleFactor pixels
    ScaleWithScreenSize  // the reference resolution maps onto the screen, blending width and height
};
template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::array names{"ConstantPixelSize", "ScaleWithScreenSize"};
};

enum class ScreenMatchMode : uint8_t {
    MatchWidthOrHeight,  // blend the two by matchWidthOrHeight
    Expand               // the smaller of the two scales: the whole reference resolution is always on screen
};
template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr std::array names{"MatchWidthOrHeight", "Expand"};
};

class Canvas : public Component {
    FRONTLINE_COMPONENT(Canvas, Component)
public:
    int sortingOrder = 0;  // higher draws later (on top) and is hit first
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280, 720};  // canvas units, for ScaleWithScreenSize
    // 0 matches the width, 1 the height; between, the scale blends logarithmically.
    float matchWidthOrHeight = 0.5f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float scaleFactor = 1;  // px per unit, for ConstantPixelSize

    // Pixels per canvas unit on the current screen.
    float ScaleFactor() const;
    // The canvas's rectangle in canvas units: (0, 0) to the screen's size / ScaleFactor().
    Rect CanvasRect() const;
    // Nested canvases are drawn with their root.
    bool IsRoot() const;

    // Enabled root canvases, in the order they are drawn (sortingOrder, then age).
    static std::vector<Canvas*> DrawOrder();

    static void DeclareFields(FieldTable<Canvas>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
