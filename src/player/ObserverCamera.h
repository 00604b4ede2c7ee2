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

    // One frame of flying by this frame's input over `dt` real seconds. Update
    // calls it; a runner that drives the camera itself (a replay, with the
    // component disabled) calls it directly.
    void Fly(float dt);
    // Takes the transform's present rotation as the view to fly on from.
    void TakePose();
    float Yaw() const { return yaw_; }
    float Pitch() const { return pitch_; }

    static void DeclareFields(FieldTable<ObserverCamera>& f);

protected:
    void Start() override;
    void Update() override;

private:
    float yaw_ = 0, pitch_ = 0;  // degrees
    bool posed_ = false;         // yaw_ and pitch_ read from the transform
};
