#pragma once
// A viewport onto larger content: dragging (or the wheel) moves `content`
// inside `viewport`, clamped to the content's edges, and a released drag
// glides on and slows down. The viewport clips what it shows (a RectMask is
// added to it when missing). normalizedPosition is 0..1 per axis: x 0 shows
// the left edge, y 1 the top edge.
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Transient.h"
#include "platform/ui/UiCall.h"

class ScrollView : public Component, public PointerHandler {
    FRONTLINE_COMPONENT(ScrollView, Component)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // this object's own when unset
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;          // fraction of the speed kept per second
    float scrollSensitivity = 30;             // canvas units per wheel notch
    std::vector<UiCall> onValueChangedCalls;  // "onValueChanged" in content

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    Vec2 Velocity() const { return runtime_->velocity; }
    // Called with the normalized position whenever the content moves.
    Event<Vec2>& onValueChanged() { return *onValueChanged_; }

    uint32_t PointerEvents() const override { return POINTER_DRAG | POINTER_SCROLL | POINTER_DOWN; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;
    void OnScroll(const PointerEventData& e) override;

    static void DeclareFields(FieldTable<ScrollView>& f);

protected:
    void Awake() override;
    void Update() override;  // inertia and clamping, on real time so it works while paused

private:
    RectTransform* View() const;
    // Moves the content by `delta` canvas units (in the viewport's space), clamped.
    void MoveContent(Vec2 delta);
    // How far the content can move from its first position: x range and y range.
    bool Ranges(Vec2& hidden, Vec2& offset) const;

    struct Runtime {
        Vec2 velocity{0, 0};  // canvas units / s
        bool dragging = false;
        Vec2 lastNormalized{-1, -1};
    };
    Transient<Runtime> runtime_;
    Transient<Event<Vec2>> onValueChanged_;
};
