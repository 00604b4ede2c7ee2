/*
 * Turns one finger's position over the stick into a direction vector and passes it to named input
 * axes. A press claims the stick by storing its pointer id, and moves and releases from other
 * pointers are then ignored. Press and move go through Track, release and disabling through
 * Release, and both end in Feed, so the axes follow the stored value. A floating press also shifts
 * the background, which Release puts back.
 */
#include "platform/ui/Joystick.h"

#include <cmath>

#include "platform/input/Input.h"

RectTransform* Joystick::Background() const {
    if (RectTransform* b = background.Get()) return b;
    return GetComponent<RectTransform>();
}

void Joystick::OnPointerDown(const PointerEventData& e) {
    Runtime& r = *runtime_;
    if (r.pointer != NO_POINTER) return;  // one finger steers
    r.pointer = e.pointerId;
    RectTransform* bg = Background();
    if (floating && bg) {
        // Move the ring under the finger: its centre goes where the finger landed.
        r.home = bg->anchoredPosition;
        // Tells Release that home holds a position to restore; without it a fixed stick would jump
        // to a stale home.
        r.moved = true;
        Vec2 local;
        if (bg->ScreenPointToLocal(e.position, local)) {
            Rect rect = bg->GetRect();
            bg->anchoredPosition += local - rect.Center();
        }
    }
    Track(e.position);
}

void Joystick::OnPointerMove(const PointerEventData& e) {
    if (e.pointerId == runtime_->pointer) Track(e.position);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId == runtime_->pointer) Release();
}

void Joystick::OnDisable() {
    Release();
}

void Joystick::Track(Vec2 screen) {
    RectTransform* bg = Background();
    if (!bg) return;
    Vec2 local;
    // With no usable mapping the last value and handle position stay as they were.
    if (!bg->ScreenPointToLocal(screen, local)) return;
    Rect rect = bg->GetRect();
    float radius = 0.5f * std::min(rect.width, rect.height) * std::max(handleRange, 1e-3f);
    Vec2 offset = local - rect.Center();
    float length = glm::length(offset);
    Vec2 v = radius > 0 ? offset / radius : Vec2(0, 0);
    if (length > radius && length > 0) v = offset / length;  // at the rim
    float magnitude = glm::length(v);
    // The range past the dead zone is stretched back to 0..1, so the value does not jump at its
    // edge. With deadZone 0.1, a magnitude of 0.6 becomes 0.5 / 0.9, about 0.56.
    if (magnitude < deadZone)
        v = {0, 0};
    else if (deadZone < 1.0f)
        v *= (magnitude - deadZone) / (1.0f - deadZone) / magnitude;  // rescale past the dead zone
    runtime_->value = v;
    // The handle follows the raw offset up to the radius, so it moves even inside the dead zone.
    if (RectTransform* h = handle.Get())
        h->anchoredPosition = length > radius ? offset / length * radius : offset;
    Feed();
}

void Joystick::Release() {
    Runtime& r = *runtime_;
    r.pointer = NO_POINTER;
    r.value = {0, 0};
    if (RectTransform* h = handle.Get()) h->anchoredPosition = {0, 0};
    if (r.moved)
        if (RectTransform* bg = Background()) bg->anchoredPosition = r.home;
    r.moved = false;
    // Pushes the zeros out, otherwise the named axes would keep the last steering value.
    Feed();
}

void Joystick::Feed() {
    if (!horizontalAxis.empty()) Input::SetVirtualAxis(horizontalAxis, runtime_->value.x);
    if (!verticalAxis.empty()) Input::SetVirtualAxis(verticalAxis, runtime_->value.y);
}

void Joystick::DeclareFields(FieldTable<Joystick>& f) {
    f.Add("background", &Joystick::background)
        .Add("handle", &Joystick::handle)
        .Add("handleRange", &Joystick::handleRange)
        .Add("deadZone", &Joystick::deadZone)
        .Add("floating", &Joystick::floating)
        .Add("horizontalAxis", &Joystick::horizontalAxis)
        .Add("verticalAxis", &Joystick::verticalAxis);
}
