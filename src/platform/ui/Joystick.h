#pragma once
// The on-screen movement stick. A finger pressed on its area drags the handle
// within the background's radius; the offset gives Horizontal() and
// Vertical() in -1..1, back to 0 when the finger lifts. A floating stick
// recentres where the finger lands. When axis names are set the values also
// feed those named axes (Input::SetVirtualAxis), so "Horizontal"/"Vertical"
// read the stick like the keys.
#include <string>

#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Transient.h"

class Joystick : public Component, public PointerHandler {
    FRONTLINE_COMPONENT(Joystick, Component)
public:
    Ref<RectTransform> background;  // the stick's ring; this object's own when unset
    Ref<RectTransform> handle;      // the knob, a child of the background
    float handleRange = 1;          // fraction of the background's radius the knob may travel
    float deadZone = 0.1f;          // 0..1 of the range that reads 0
    bool floating = false;          // recentre under the finger at each press
    std::string horizontalAxis;     // e.g. "Horizontal"; empty: feed no axis
    std::string verticalAxis;

    float Horizontal() const { return runtime_->value.x; }
    float Vertical() const { return runtime_->value.y; }
    Vec2 Direction() const { return runtime_->value; }
    bool IsHeld() const { return runtime_->pointer != NO_POINTER; }

    uint32_t PointerEvents() const override { return POINTER_DOWN | POINTER_UP | POINTER_MOVE; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerMove(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

    static void DeclareFields(FieldTable<Joystick>& f);

protected:
    void OnDisable() override;

private:
    static constexpr int NO_POINTER = -1000;
    RectTransform* Background() const;
    void Track(Vec2 screen);
    void Release();
    void Feed();

    struct Runtime {
        Vec2 value{0, 0};
        int pointer = NO_POINTER;
        Vec2 home{0, 0};  // background's anchored position before a floating press
        bool moved = false;
    };
    Transient<Runtime> runtime_;
};
