#pragma once
// Builds one pose for clip authoring: local rotations in pose space, forward
// kinematics in the skeleton root's space (metres, body axes: x right, y up,
// z forward) and an analytic two-bone limb solver, so clips can say "right
// hand on the pistol grip, left foot planted here" instead of joint angles.
#include <optional>

#include "platform/animation/HumanBone.h"
#include "platform/animation/Pose.h"

class AnimationRig;

class PoseBuilder {
public:
    explicit PoseBuilder(const AnimationRig& rig);

    const AnimationRig& Rig() const { return *rig_; }
    // Back to the bind pose.
    void Reset();

    // Local rotation relative to the parent, pose space.
    void SetRotation(int bone, const Quat& rotation);
    void SetRotation(HumanBone bone, const Quat& rotation) { SetRotation(ToIndex(bone), rotation); }
    // Euler degrees (x pitch down, y yaw right, z roll), the engine's order.
    void SetEuler(HumanBone bone, float x, float y, float z) { SetRotation(bone, math::Euler(x, y, z)); }
    const Quat& Rotation(int bone) const { return pose_.rotations[bone]; }
    // Offset from the parent joint, in the parent's axes.
    void SetOffset(int bone, const Vec3& offset);
    void SetOffset(HumanBone bone, const Vec3& offset) { SetOffset(ToIndex(bone), offset); }
    // Hips position and rotation relative to the skeleton root.
    void SetHips(const Vec3& position, const Quat& rotation);

    // Root-space joint position and rotation (forward kinematics).
    Vec3 WorldPosition(int bone);
    Quat WorldRotation(int bone);
    Vec3 WorldPosition(HumanBone bone) { return WorldPosition(ToIndex(bone)); }
    Quat WorldRotation(HumanBone bone) { return WorldRotation(ToIndex(bone)); }
    // Sets a bone's local rotation so that its root-space rotation is `rotation`.
    void SetWorldRotation(int bone, const Quat& rotation);
    void SetWorldRotation(HumanBone bone, const Quat& rotation) { SetWorldRotation(ToIndex(bone), rotation); }

    // Two-bone chain upper -> lower -> end: bends at `lower` so the end joint
    // reaches `target` (clamped to the chain's reach), the bend pointing toward
    // `pole`. `bindBend` is the direction the middle joint sticks out in the
    // bind pose (back for elbows, forward for knees). The end keeps its
    // root-space rotation `endRotation` when given.
    void SolveLimb(int upper, int lower, int end, const Vec3& target, const Vec3& pole, const Vec3& bindBend,
                   std::optional<Quat> endRotation = std::nullopt);
    // Humanoid shorthands: the wrist / ankle to `target`, elbow / knee toward `pole`.
    void SolveArm(bool left, const Vec3& target, const Vec3& pole,
                  std::optional<Quat> handRotation = std::nullopt);
    void SolveLeg(bool left, const Vec3& target, const Vec3& pole,
                  std::optional<Quat> footRotation = std::nullopt);

    const Pose& Result() const { return pose_; }

private:
    void UpdateWorld();

    const AnimationRig* rig_;
    Pose pose_;
    std::vector<Quat> worldRot_;
    std::vector<Vec3> worldPos_;
    bool dirty_ = true;
};

// Rotation taking the orthonormal frame (a0, b0) onto (a1, b1): a0 -> a1 and
// the part of b0 perpendicular to a0 onto the part of b1 perpendicular to a1.
Quat FrameRotation(const Vec3& a0, const Vec3& b0, const Vec3& a1, const Vec3& b1);
