#pragma once
// Touches and mouse buttons reaching widgets. A press goes to the top-most
// touch target under the pointer and from there up its parents to the first
// object with a PointerHandler that wants it; drags go the same way to the
// first that wants drags (which may be a scroll view behind a button). Every
// PointerHandler component on that object receives the event.
//
// A component opts in by also deriving from PointerHandler:
//
//     class RotationBtn : public Component, public PointerHandler {
//         uint32_t PointerEvents() const override { return POINTER_DRAG | POINTER_UP; }
//         void OnDrag(const PointerEventData& e) override { m_delta = e.delta * m_scale; }
//         ...
//
// Handlers run before the frame's updates (Ui::ProcessInput).
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class Object;

struct PointerEventData {
    int pointerId = 0;    // finger id of a touch (>= 0); -1, -2, -3 for mouse buttons 0, 1, 2
    int button = 0;       // 0 primary (and every touch), 1 secondary, 2 middle
    Vec2 position{0, 0};  // px, origin bottom-left, y up
    Vec2 delta{0, 0};     // px moved since this pointer's previous event
    Vec2 pressPosition{0, 0};
    Vec2 scroll{0, 0};  // wheel notches, for OnScroll
    bool dragging = false;
    Ref<Object> pressed;  // the object that took the press
};

enum PointerEventBits : uint32_t {
    POINTER_DOWN = 1u << 0,
    POINTER_UP = 1u << 1,
    POINTER_CLICK = 1u << 2,   // released over the object that took the press, without dragging it away
    POINTER_MOVE = 1u << 3,    // any move of a pointer this object took the press of (no drag threshold)
    POINTER_DRAG = 1u << 4,    // BeginDrag, Drag, EndDrag once a press moved past Ui::dragThreshold
    POINTER_SCROLL = 1u << 5,  // the wheel over the object
    POINTER_HOVER = 1u << 6    // the mouse entering and leaving
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual uint32_t PointerEvents() const = 0;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnPointerMove(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual void OnScroll(const PointerEventData&) {}
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
};
