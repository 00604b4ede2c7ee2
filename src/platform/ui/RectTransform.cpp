/*
 * Converts between the stored anchors, pivot and offsets and the rectangles and screen positions
 * that follow from them. Setters write only the stored fields; getters ask uilayout::FrameOf for
 * the current frame, whose rect is in the widget's own space and whose toScreen maps that space to
 * pixels. Screen queries apply toScreen or its inverse.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

void RectTransform::SetOffsetMin(Vec2 offset) {
    // Read before sizeDelta changes, because OffsetMax is derived from it and this corner must
    // stay put. With a centred pivot, size 100 and position 0, an offset of -30 gives size 80 and
    // position 10, so the maximum remains 50.
    Vec2 max = OffsetMax();
    sizeDelta = max - offset;
    anchoredPosition = offset + sizeDelta * pivot;
}

void RectTransform::SetOffsetMax(Vec2 offset) {
    Vec2 min = OffsetMin();
    sizeDelta = offset - min;
    anchoredPosition = min + sizeDelta * pivot;
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Transform* parent = transform().Parent();
    float parentSize = parent ? uilayout::FrameOf(parent->object()).rect.Size()[axis] : 0.0f;
    // The anchors already supply part of the size. In a parent 400 wide with anchors 0 and 1, a
    // size of 300 stores -100; without a parent that share is 0.
    sizeDelta[axis] = size - parentSize * (anchorMax[axis] - anchorMin[axis]);
}

Rect RectTransform::GetRect() const {
    return uilayout::FrameOf(object()).rect;
}

Vec2 RectTransform::LocalPosition() const {
    Transform* parent = transform().Parent();
    if (!parent) return anchoredPosition;
    Rect pr = uilayout::FrameOf(parent->object()).rect;
    // The reference is the pivot's fraction of the way across the anchor box, in the parent's
    // space.
    Vec2 reference = pr.Min() + pr.Size() * (anchorMin + (anchorMax - anchorMin) * pivot);
    return reference + anchoredPosition;
}

void RectTransform::SetLocalPosition(Vec2 position) {
    // LocalPosition is anchoredPosition plus a reference that does not depend on it, so adding the
    // difference lands exactly.
    anchoredPosition += position - LocalPosition();
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
    UiFrame f = uilayout::FrameOf(object());
    const Rect& r = f.rect;
    return {f.toScreen.Apply(r.Min()), f.toScreen.Apply({r.xMin(), r.yMax()}), f.toScreen.Apply(r.Max()),
            f.toScreen.Apply({r.xMax(), r.yMin()})};
}

Rect RectTransform::ScreenRect() const {
    return uilayout::ScreenBounds(uilayout::FrameOf(object()));
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    Vec2 local;
    return ScreenPointToLocal(screenPoint, local) && GetRect().Contains(local);
}

bool RectTransform::ScreenPointToLocal(Vec2 screenPoint, Vec2& local) const {
    UiFrame f = uilayout::FrameOf(object());
    // Same threshold as Affine2::Inverse, which returns all zeros below it; local is left
    // untouched on failure.
    if (std::fabs(f.toScreen.Determinant()) < 1e-12f) return false;
    local = f.toScreen.Inverse().Apply(screenPoint);
    return true;
}

Vec2 RectTransform::ScreenVectorToLocal(Vec2 screenVector) const {
    UiFrame f = uilayout::FrameOf(object());
    return f.toScreen.Inverse().ApplyVector(screenVector);
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* top = nullptr;
    for (Transform* t = &transform(); t; t = t->Parent())
        if (Canvas* c = t->object().GetComponent<Canvas>()) top = c;
    return top;
}

void RectTransform::DeclareFields(FieldTable<RectTransform>& f) {
    f.Add("anchorMin", &RectTransform::anchorMin)
        .Add("anchorMax", &RectTransform::anchorMax)
        .Add("pivot", &RectTransform::pivot)
        .Add("anchoredPosition", &RectTransform::anchoredPosition)
        .Add("sizeDelta", &RectTransform::sizeDelta);
}
