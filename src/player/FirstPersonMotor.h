#pragma once
// The player's first-person character motor: walking, running, jumping and
// looking on top of the capsule (CharacterMotor on the same object). Each frame
// it reads the move axes ("Horizontal", "Vertical", or the on-screen stick),
// "Jump" and the look axes ("Mouse X", "Mouse Y") plus the touch drag the
// player's controller hands it, turns the body by the look's x and pitches the
// camera parent by its y, then lets the capsule step. No smoothing and no
// acceleration on the look: a pixel of mouse motion always turns the view by
// the same angle, in the frame it arrives.
#include "platform/core/Component.h"

class CharacterMotor;
class Joystick;

class FirstPersonMotor : public Component {
    FRONTLINE_COMPONENT(FirstPersonMotor, Component)
public:
    static constexpr float LOOK_SENSITIVITY = 2;  // degrees per unit of the look axes at multiplier 1

    Ref<CharacterMotor> motor;  // the capsule; the object's own when unset
    Ref<Object> cameraParent;   // pitched by the look
    Ref<Joystick> joystick;     // the on-screen stick, or none
    float stepInterval = 1.6f;  // m walked per footstep

    // Set by the player's controller.
    bool inputEnabled = true;  // moving and jumping
    bool sprinting = false;
    bool lookEnabled = true;
    Vec2 dragLook{0, 0};  // this frame's look from the touch drag areas, in look-axis units

    void SetLookSensitivity(float multiplier, bool invertY) {
        sensitivityMultiplier_ = multiplier;
        invertY_ = invertY;
    }
    float SensitivityMultiplier() const { return sensitivityMultiplier_; }
    bool InvertY() const { return invertY_; }

    // Free look turns the camera parent itself about both axes and leaves the
    // body be: in a seat, and while the body lies as a ragdoll (whose bones hang
    // under it). Back on foot the body takes the view's heading and pitch.
    void SetFreeLook(bool on);
    bool FreeLook() const { return freeLook_; }

    bool IsGrounded() const;
    Vec3 Velocity() const;
    void ResetVelocity();
    void SetCapsuleEnabled(bool enabled);
    bool CapsuleEnabled() const;
    // The move wished for: the stick while a finger holds it, else the axes.
    Vec2 MoveInput() const;
    // m walked on the ground so far; one footstep per stepInterval.
    float StepCycle() const { return stepCycle_; }
    float Pitch() const;  // degrees, positive looks down

    static void DeclareFields(FieldTable<FirstPersonMotor>& f);

protected:
    void Awake() override;
    void Update() override;

private:
    void Look();

    float sensitivityMultiplier_ = 1;
    bool invertY_ = false;
    bool freeLook_ = false;
    float stepCycle_ = 0;
};
