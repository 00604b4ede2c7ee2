#pragma once
// A drag area of the touch screen that turns the view: dragging over it gives
// the look delta the first-person motor reads; a finger resting on it stops
// the turn on the next frame.
#include "platform/core/Component.h"
#include "platform/ui/PointerHandler.h"

class RotationBtn : public Component, public PointerHandler {
    FRONTLINE_COMPONENT(RotationBtn, Component)
public:
    Vec2 m_delta{0, 0};        // this frame's look, drag px × m_scale
    float m_scale = 0.1f;      // look units per px dragged
    Vec3 m_mousePos{0, 0, 0};  // pointer position at the previous frame

    uint32_t PointerEvents() const override { return POINTER_DOWN | POINTER_UP | POINTER_DRAG; }
    void OnDrag(const PointerEventData& e) override { m_delta = e.delta * m_scale; }
    void OnPointerUp(const PointerEventData&) override { m_delta = Vec2(0.0f); }

    static void DeclareFields(FieldTable<RotationBtn>& f) { f.Add("m_scale", &RotationBtn::m_scale); }

protected:
    void Update() override;
};
