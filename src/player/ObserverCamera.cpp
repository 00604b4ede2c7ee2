#include "player/ObserverCamera.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"

void ObserverCamera::DeclareFields(FieldTable<ObserverCamera>& f) {
    f.Add("speed", &ObserverCamera::speed)
        .Add("fastMultiplier", &ObserverCamera::fastMultiplier)
        .Add("mouseSensitivity", &ObserverCamera::mouseSensitivity)
        .Add("keyTurnSpeed", &ObserverCamera::keyTurnSpeed);
}

void ObserverCamera::Start() {
    TakePose();
}

void ObserverCamera::TakePose() {
    Vec3 e = transform().EulerAngles();
    yaw_ = e.y;
    pitch_ = e.x > 180.0f ? e.x - 360.0f : e.x;
    posed_ = true;
}

void ObserverCamera::Update() {
    Fly(Time::unscaledDeltaTime);
}

void ObserverCamera::Fly(float dt) {
    if (!posed_) TakePose();  // driven before its Start (a disabled component)
    // Look: the mouse while the secondary button is held, and the arrow keys.
    const bool looking = Input::GetMouseButton(1);
    Input::SetCursorLocked(looking);
    if (looking) {
        const Vec2 d = Input::MouseDelta();  // y up
        yaw_ += d.x * mouseSensitivity;
        pitch_ -= d.y * mouseSensitivity;  // moving the mouse down looks down
    }
    auto axis = [](Key plus, Key minus) {
        return (Input::GetKey(plus) ? 1.0f : 0.0f) - (Input::GetKey(minus) ? 1.0f : 0.0f);
    };
    yaw_ += axis(Key::RightArrow, Key::LeftArrow) * keyTurnSpeed * dt;
    pitch_ += axis(Key::DownArrow, Key::UpArrow) * keyTurnSpeed * dt;
    pitch_ = math::Clamp(pitch_, -PITCH_LIMIT, PITCH_LIMIT);
    yaw_ = math::Repeat(yaw_, 360.0f);
    transform().SetRotation(math::Euler(pitch_, yaw_, 0.0f));

    // Move along the view, up and down in the world.
    Vec3 move = transform().Forward() * axis(Key::W, Key::S) + transform().Right() * axis(Key::D, Key::A) +
                math::UP * axis(Key::E, Key::Q);
    if (math::SqrLength(move) > 1.0f) move = math::Normalized(move);
    bool fast = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
    transform().Translate(move * speed * (fast ? fastMultiplier : 1.0f) * dt);
}
