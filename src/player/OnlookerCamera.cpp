/*
 * Flies a free camera each frame from keys, wheel and mouse. Update works out the wanted velocity
 * and turn and stores them in fields, and FixedUpdate feeds those fields to two mean filters. With
 * smooth on, Update moves by the filters' averages instead of the fresh values, so the motion lags
 * behind the input.
 */
#include "player/OnlookerCamera.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Screenshot.h"
#include "ui/OptionsUi.h"

float OnlookerCamera::Speed() const {
    // Control wins when both keys are held.
    const float base = Input::GetKey(Key::LeftControl) ? SLOW_SPEED
                       : Input::GetKey(Key::LeftShift) ? FAST_SPEED
                                                       : NORMAL_SPEED;
    return base * speedMultiplier;
}

void OnlookerCamera::Update() {
    // 1. The wheel: up speeds up, down slows down.
    const float wheel = Input::MouseScrollDelta().y;
    // One step per frame, however far the wheel moved; a step up and a step down cancel, as 1.3 /
    // 1.3 = 1.
    if (wheel < 0) speedMultiplier /= WHEEL_FACTOR;
    if (wheel > 0) speedMultiplier *= WHEEL_FACTOR;
    // 2.-3. Flying.
    Transform& t = transform();
    velocity = Speed() * (t.Forward() * Input::GetAxis("Vertical") +
                          t.Right() * Input::GetAxis("Horizontal") + math::UP * Input::GetAxis("Lean"));
    t.SetPosition(t.Position() + (smooth ? smoothVelocity.Value() : velocity) * Time::deltaTime);
    // 4. Turning, per frame (the mouse's motion is already a per-frame amount).
    const OptionsUi::Options& o = OptionsUi::GetOptions();
    angularVelocity =
        Vec3(Input::GetAxis("Mouse Y") * (o.mouseInvert ? 1.0f : -1.0f) * o.mouseSensitivity * 3.0f,
             Input::GetAxis("Mouse X") * o.mouseSensitivity * 3.0f, 0.0f);
    t.SetEulerAngles(t.EulerAngles() + (smooth ? smoothAngularVelocity.Value() : angularVelocity));
    // 5. The picture.
    if (Input::GetKeyDown(Key::L)) Screenshot::Capture("screenshot.png", 3);
    // 6. Ride along with what the primary button picks.
    if (Input::GetMouseButtonDown(0)) {
        RaycastHit hit;
        if (Physics::Raycast(t.Position(), t.Forward(), hit, Physics::INFINITE_DISTANCE,
                             Layers::MASK_DEFAULT) &&
            hit.rigidbody && !hit.rigidbody->isKinematic && hit.collider)
            t.SetParent(&hit.collider->object().transform(), true);
    }
    // 7. Let go, level.
    if (Input::GetMouseButtonDown(1)) {
        // The world pose is kept, so letting go does not make the view jump; only the roll picked
        // up on the ride is removed.
        t.SetParent(nullptr, true);
        Vec3 e = t.EulerAngles();
        t.SetEulerAngles({e.x, e.y, 0});
    }
    // 8.
    if (Input::GetMouseButtonDown(2)) smooth = !smooth;
}

void OnlookerCamera::FixedUpdate() {
    // Ticked even with smooth off, so the averages already hold recent motion when it is switched
    // on.
    smoothVelocity.Tick(velocity);
    smoothAngularVelocity.Tick(angularVelocity);
}
