/*
 * Clears the look delta once the touch or mouse pointer stays still between frames.
 */
#include "player/RotationBtn.h"

#include "platform/input/Input.h"

void RotationBtn::Update() {
    const Vec2 p = Input::TouchCount() > 0 ? Input::GetTouch(0).position : Input::MousePosition();
    const Vec3 now(p, 0);
    if (math::SqrLength(now - m_mousePos) < 1e-10f) m_delta = Vec2(0.0f);
    m_mousePos = now;
}
