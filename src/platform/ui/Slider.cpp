/*
 * Turns presses, drags and direct calls into a clamped value and shows that value by moving
 * anchors. A pointer position becomes a 0 to 1 fraction in SetFromPointer, SetNormalizedValue maps
 * it onto the range, and SetValue stores it, updates the anchors and then notifies. Event
 * subscribers run before the calls authored in content, and either kind may destroy the slider.
 */
#include "platform/ui/Slider.h"

#include <cmath>

void Slider::SetValue(float v, bool notify) {
    // minValue may be above maxValue, so the bounds are sorted for the clamp only. The mapping
    // keeps the authored order: with minValue 10 and maxValue 0, a value of 10 shows as 0.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = math::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value;
    value = v;
    // Runs even when the value did not change: Start passes the current value just to put the
    // anchors right.
    UpdateVisuals();
    if (!changed || !notify) return;
    // A subscriber may destroy this slider; the Ref then tests false and no member is touched
    // again.
    Ref<Slider> self(this);
    onValueChanged_->Invoke(v);
    if (!self) return;
    // Runs from a copy, since a call may destroy the slider or change the list during the loop.
    std::vector<UiCall> calls = onValueChangedCalls;
    for (const UiCall& call : calls) call.Invoke();
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero below.
    if (maxValue == minValue) return 0.0f;
    return math::Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t, bool notify) {
    SetValue(math::LerpUnclamped(minValue, maxValue, math::Clamp01(t)), notify);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (interactable) SetFromPointer(e.position);
}

void Slider::OnPointerMove(const PointerEventData& e) {
    if (interactable) SetFromPointer(e.position);
}

void Slider::Start() {
    SetValue(value, false);
}

void Slider::SetFromPointer(Vec2 screen) {
    // The value runs over the area the handle (or the fill) slides in.
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.Get(); h && h->transform().Parent())
        area = h->transform().Parent()->object().GetComponent<RectTransform>();
    if (!area)
        if (RectTransform* fr = fillRect.Get(); fr && fr->transform().Parent())
            area = fr->transform().Parent()->object().GetComponent<RectTransform>();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Vec2 local;
    if (!area->ScreenPointToLocal(screen, local)) return;
    Rect r = area->GetRect();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    // In an area 200 wide whose xMin is -100, a press at local x 50 gives 0.75; RightToLeft then
    // turns it into 0.25.
    float t = vertical ? (r.height > 0 ? (local.y - r.yMin()) / r.height : 0.0f)
                       : (r.width > 0 ? (local.x - r.xMin()) / r.width : 0.0f);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    int axis = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom ? 1 : 0;
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    if (RectTransform* fill = fillRect.Get()) {
        // Starts from the current anchors so that the cross axis keeps its authored values.
        // Reversed at t 0.3, the fill spans 0.7 to 1.
        Vec2 min = fill->anchorMin, max = fill->anchorMax;
        if (reverse) {
            min[axis] = 1.0f - t;
            max[axis] = 1.0f;
        } else {
            min[axis] = 0.0f;
            max[axis] = t;
        }
        fill->anchorMin = min;
        fill->anchorMax = max;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 min = handle->anchorMin, max = handle->anchorMax;
        min[axis] = max[axis] = reverse ? 1.0f - t : t;
        handle->anchorMin = min;
        handle->anchorMax = max;
    }
}

void Slider::DeclareFields(FieldTable<Slider>& f) {
    f.Add("minValue", &Slider::minValue)
        .Add("maxValue", &Slider::maxValue)
        .Add("value", &Slider::value)
        .Add("wholeNumbers", &Slider::wholeNumbers)
        .Add("direction", &Slider::direction)
        .Add("fillRect", &Slider::fillRect)
        .Add("handleRect", &Slider::handleRect)
        .Add("onValueChanged", &Slider::onValueChangedCalls);
}
