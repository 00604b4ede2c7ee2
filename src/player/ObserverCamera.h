#pragma once
// A free-flying camera for looking round a level from anywhere, whatever the
// battle does: W/A/S/D move, Q/E go down and up, shift
// is fast, the arrow keys or the mouse (right button held, the cursor locked
// meanwhile) look around. It runs on unscaled time, so it also flies while the
// game is paused.
#include "platform/core/Component.h"

class ObserverCamera : public Component {
    FRONTLINE_COMPONENT(ObserverCamera, Component)
public:
    static constexpr float PITCH_LIMIT = 89.0f;  // degrees

    float speed = 12.0f;  // m/s
    float fastMultiplier = 5.0f;
    float mouseSensitivity = 0.15f;  // degrees per pixel
    float keyTurnSpeed = 90.0f;      // degrees per s

    float Yaw() const { return yaw_; }
    float Pitch() const { return pitch_; }

    static void DeclareFields(FieldTable<ObserverCamera>& f);

protected:
    void Start() override;
    void Update() override;

private:
    float yaw_ = 0, pitch_ = 0;  // degrees
};
