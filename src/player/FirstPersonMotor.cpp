/*
 * Turns stick, key, mouse and touch-drag input into wishes on a CharacterMotor. Each Update
 * applies the look first, then writes the move, run and jump inputs, and adds the distance covered
 * on the ground. On foot the heading and pitch live in the motor and the camera parent copies the
 * pitch; in free look they live in the camera parent's rotation alone, and SetFreeLook carries
 * them back.
 */
#include "player/FirstPersonMotor.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/ui/Joystick.h"
#include "ui/MinimapUi.h"

void FirstPersonMotor::DeclareFields(FieldTable<FirstPersonMotor>& f) {
    f.Add("motor", &FirstPersonMotor::motor)
        .Add("cameraParent", &FirstPersonMotor::cameraParent)
        .Add("joystick", &FirstPersonMotor::joystick)
        .Add("stepInterval", &FirstPersonMotor::stepInterval);
}

void FirstPersonMotor::Awake() {
    if (!motor) motor = Ref<CharacterMotor>(GetComponent<CharacterMotor>());
}

bool FirstPersonMotor::IsGrounded() const {
    return motor && motor->isGrounded();
}

Vec3 FirstPersonMotor::Velocity() const {
    return motor ? motor->velocity() : Vec3(0.0f);
}

void FirstPersonMotor::ResetVelocity() {
    if (CharacterMotor* m = motor.Get()) m->SetVelocity(Vec3(0.0f));
}

void FirstPersonMotor::SetCapsuleEnabled(bool enabled) {
    if (CharacterMotor* m = motor.Get()) m->SetEnabled(enabled);
}

bool FirstPersonMotor::CapsuleEnabled() const {
    return motor && motor->Enabled();
}

Vec2 FirstPersonMotor::MoveInput() const {
    if (Joystick* j = joystick.Get(); j && j->IsHeld()) return j->Direction();
    return {Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical")};
}

float FirstPersonMotor::Pitch() const {
    return motor ? motor->pitch() : 0.0f;
}

void FirstPersonMotor::Update() {
    // The pointer moves over the open map instead of turning the head.
    if (lookEnabled && !MinimapUi::MapOpen()) Look();
    CharacterMotor* m = motor.Get();
    if (!m) return;
    const bool moving = inputEnabled && m->Enabled();
    // Written even when moving is off, so that zero replaces the last wish instead of leaving it
    // standing in the motor.
    m->moveInput = moving ? MoveInput() : Vec2(0.0f);
    m->runInput = moving && sprinting;
    m->jumpInput = moving && Input::GetButton("Jump");
    if (m->Enabled() && m->isGrounded()) {
        const Vec3 v = m->velocity();
        // Vertical speed is dropped: 4 m/s level for 0.02 s adds 0.08 m, however fast the capsule
        // rises or sinks.
        stepCycle_ += math::Length(Vec3(v.x, 0, v.z)) * Time::deltaTime;
    }
}

void FirstPersonMotor::Look() {
    const Vec2 axes = Vec2(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")) + dragLook;
    const float yaw = axes.x * LOOK_SENSITIVITY * sensitivityMultiplier_;
    // Moving the mouse up looks up (a negative pitch) unless inverted.
    const float pitch = -axes.y * LOOK_SENSITIVITY * sensitivityMultiplier_ * (invertY_ ? -1.0f : 1.0f);
    Transform* head = cameraParent ? &cameraParent->transform() : nullptr;
    if (freeLook_) {
        // Yaw multiplies from the left, about the parent's up axis, and pitch from the right,
        // about the head's own; swapping them would roll the horizon.
        if (head)
            head->SetLocalRotation(math::AngleAxis(yaw, math::UP) * head->LocalRotation() *
                                   math::AngleAxis(pitch, math::RIGHT));
        return;
    }
    if (CharacterMotor* m = motor.Get()) {
        m->Look(yaw, pitch);
        if (head) head->SetLocalRotation(math::AngleAxis(m->pitch(), math::RIGHT));
    }
}

void FirstPersonMotor::SetFreeLook(bool on) {
    if (on == freeLook_) return;
    freeLook_ = on;
    CharacterMotor* m = motor.Get();
    if (on || !m || !cameraParent) return;
    const Vec3 f = cameraParent->transform().Forward();
    // Forward (1, 0, 0) gives yaw 90. A forward y of 0.5 gives pitch -30, and the clamp keeps a
    // rounded 1.0000001 from making asin return NaN.
    const float yaw = std::atan2(f.x, f.z) * math::RAD2DEG;
    const float pitch = -std::asin(math::Clamp(f.y, -1.0f, 1.0f)) * math::RAD2DEG;
    m->SetLook(yaw, pitch);
    // Only the pitch stays on the head; keeping the yaw too would apply the heading twice.
    cameraParent->transform().SetLocalRotation(math::AngleAxis(m->pitch(), math::RIGHT));
}
