#pragma once
// Where a widget sits: a rectangle placed inside its parent's rectangle by
// anchors, pivot and offsets (canvas units, y up):
//
//   anchorMin/anchorMax  corners of the anchor box as fractions of the parent
//                        (0,0 bottom-left; equal anchors pin a point, different
//                        ones stretch with the parent)
//   pivot                the point of this rectangle (fractions of its size)
//                        that anchoredPosition places and rotation turns about
//   anchoredPosition     the pivot's offset from its reference point in the anchor box
//   sizeDelta            size beyond the anchor box (the size itself when anchors meet)
//
// The object's Transform adds its local rotation about the screen normal
// (z, degrees, counter-clockwise) and its local x/y scale; its local position
// is not used. An object under a canvas without a RectTransform fills its
// parent. Rectangles are computed from the parents on demand, so they are
// right before the first frame too.
#include <array>

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

class Canvas;

class RectTransform : public Component {
    FRONTLINE_COMPONENT(RectTransform, Component)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1, 1) - pivot); }
    void SetOffsetMin(Vec2 offset);
    void SetOffsetMax(Vec2 offset);
    // Anchors that stretch over the whole parent with no offsets.
    void Stretch();
    // Keeps the anchors and sets the width or height to `size` (canvas units).
    void SetSizeWithCurrentAnchors(int axis, float size);

    // This rectangle in its own space (origin at the pivot), canvas units.
    Rect GetRect() const;
    // Pivot position relative to the parent's pivot, canvas units; setting it moves anchoredPosition.
    Vec2 LocalPosition() const;
    void SetLocalPosition(Vec2 position);

    // Screen pixels (origin bottom-left, y up): corners bottom-left, top-left,
    // top-right, bottom-right; their bounds; and point tests.
    std::array<Vec2, 4> ScreenCorners() const;
    Rect ScreenRect() const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // False when the rectangle has collapsed to nothing.
    bool ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const;
    // Canvas units per screen pixel along this widget's axes.
    Vec2 ScreenVectorToLocal(Vec2 screenVector) const;

    // The top canvas this widget is drawn on (null outside any canvas).
    Canvas* RootCanvas() const;

    static void DeclareFields(FieldTable<RectTransform>& f);
};
