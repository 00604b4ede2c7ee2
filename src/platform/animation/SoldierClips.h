#pragma once
// Internal to the animation module: the soldier's clips, each baked from a
// pose function on the humanoid rig (pose space, root at the feet, facing +z).
// SoldierAnimations assembles them into the controller.
#include <string>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/PoseBuilder.h"

namespace soldier_clips {

// ---- shared pose helpers (SoldierPoses.cpp) ----

// A rigid placement: position and rotation in some parent space.
struct Frame {
    Vec3 position{0};
    Quat rotation = math::IDENTITY;

    Vec3 operator*(const Vec3& p) const { return position + rotation * p; }
    Frame operator*(const Frame& f) const {
        return {position + rotation * f.position, rotation * f.rotation};
    }
    Frame Inverse() const {
        Quat inv = glm::inverse(rotation);
        return {inv * -position, inv};
    }
    static Frame Lerp(const Frame& a, const Frame& b, float t) {
        return {math::LerpUnclamped(a.position, b.position, t), math::Slerp(a.rotation, b.rotation, t)};
    }
};

float Smooth(float t);                                  // smoothstep of clamp01(t)
float Wave(float t, float period, float phase = 0.0f);  // sin(2π (t / period + phase))
Frame BoneFrame(PoseBuilder& b, HumanBone bone);        // root-space joint frame

// Where the rifle is, relative to the chest, in the three ways it is held.
// The frame sits at the pistol grip: z toward the muzzle, y up.
Frame AimRifleInChest();     // shouldered, the aim pose
Frame SprintRifleInChest();  // carried across the chest
Frame LowRifleInChest();     // one-handed, muzzle down (emotes)
// Where the right hand's grip point sits relative to the wrist, and the hand's
// rotation relative to the rifle frame (pose space).
Vec3 GripInHand();
Quat RightHandInRifle();

// Torsos: aiming (chest bladed to the right, head down to the sights),
// carrying at a run, and one-handed at the low ready.
void AimTorso(PoseBuilder& b, float lean);
void SprintTorso(PoseBuilder& b);
void LowReadyTorso(PoseBuilder& b);

// Where a wrist goes, how the hand turns and where its elbow points (root space).
struct HandGoal {
    Vec3 wrist{0};
    Quat rotation = math::IDENTITY;
    Vec3 pole{0};
    static HandGoal Lerp(const HandGoal& a, const HandGoal& b, float t);
};
HandGoal RightHandOnRifle(PoseBuilder& b, const Frame& rifleInChest);
HandGoal LeftHandOnRifle(PoseBuilder& b, const Frame& rifleInChest);
void Reach(PoseBuilder& b, bool left, const HandGoal& goal);
// Both hands on the rifle at `rifleInChest`.
void HoldRifle(PoseBuilder& b, const Frame& rifleInChest);
// Relaxed hanging arms (no weapon), swinging by `swing` degrees (+: left arm forward).
void RelaxedArms(PoseBuilder& b, float swing, float elbow);

// ---- locomotion (SoldierLocomotion.cpp) ----

struct Gait {
    float speed;       // m/s
    float cycle;       // s per two steps
    float stance;      // fraction of the cycle a foot is planted
    float hipHeight;   // m, hips joint above the ground
    float bob;         // m; > 0 highest at mid-stance (walk), < 0 lowest (run)
    float lift;        // m, swing foot clearance
    float pelvisYaw;   // degrees
    float pelvisRoll;  // degrees
    float lean;        // degrees forward
    float armSwing;    // degrees
    float elbow;       // degrees of elbow bend
    float toeOff;      // degrees of heel lift at push-off
    float hipPitch;    // degrees, pelvis tilt (crouching)
    float kneeOut;     // m, knees apart (crouching)
};
Gait WalkGait();
Gait RunGait();
Gait SprintGait();
Gait CrouchGait();

// A cycle moving the body along `direction` (unit, local x/z as a Vec2 x/y).
AnimationClip GaitClip(std::string name, const Gait& gait, Vec2 direction);
AnimationClip Idle();
AnimationClip CrouchIdle();

// ---- upper body (SoldierUpperBody.cpp) ----

AnimationClip AimPose(float lean);  // lean -1 (left) .. 1 (right)
AnimationClip SprintCarry();
AnimationClip Hail();
AnimationClip Regroup();
AnimationClip MoveOut();
AnimationClip Halt();
AnimationClip Flinch(float side);  // -1 left, 0 straight back, 1 right

// ---- whole body (SoldierFullBody.cpp) ----

AnimationClip SeatedChair();
AnimationClip SeatedQuad();
AnimationClip Death();
AnimationClip Falling();
AnimationClip LyingFront();
AnimationClip LyingBack();
AnimationClip Swim();
AnimationClip GetUpFront();
AnimationClip GetUpBack();

}  // namespace soldier_clips
