#pragma once
// A value between minValue and maxValue set by pressing and dragging along
// the slider. The fill rectangle's anchors grow to the value and the handle's
// anchors sit at it; the value maps over the handle's parent (or the fill's
// parent, or the slider itself).
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiCall.h"

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumNames<SliderDirection> {
    static constexpr std::array names{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

class Slider : public Selectable {
    FRONTLINE_COMPONENT(Slider, Selectable)
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    std::vector<UiCall> onValueChangedCalls;  // "onValueChanged" in content

    float Value() const { return value; }
    // Clamped (and rounded with wholeNumbers); subscribers run when it changes and `notify` is set.
    void SetValue(float v, bool notify = true);
    float NormalizedValue() const;
    void SetNormalizedValue(float t, bool notify = true);
    Event<float>& onValueChanged() { return *onValueChanged_; }

    uint32_t PointerEvents() const override {
        return Selectable::PointerEvents() | POINTER_DRAG | POINTER_MOVE;
    }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerMove(const PointerEventData& e) override;

    static void DeclareFields(FieldTable<Slider>& f);

protected:
    void Start() override;

private:
    void SetFromPointer(Vec2 screen);
    void UpdateVisuals();
    Transient<Event<float>> onValueChanged_;
};
