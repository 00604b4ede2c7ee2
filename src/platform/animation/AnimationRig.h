#pragma once
// The bones an animation drives: names, hierarchy and bind pose. Clips and
// controllers are made for one rig; an Animator binds the rig's bones to the
// child objects of the same names.
//
// Pose space. Clips store each bone's rotation relative to its parent as if
// every bone's axes were the body's (x right, y up, z forward), and its offset
// from the parent joint in the parent's axes; that keeps authored motion
// readable. The bone objects themselves carry the rig's bone frame: for the
// humanoid every bone's local x points down the body (toward the feet in the
// bind pose), y to the body's right and z forward. So the default ragdoll
// axes (along = -x toward the head, forward = z, right = y) read the bones
// as they are. ToLocal*/FromLocal* convert between the two.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

struct RigBone {
    std::string name;
    int parent = -1;  // index of the parent bone; -1: child of the skeleton root
    Vec3 offset{0};   // m, bind position relative to the parent joint, pose space
};

class AnimationRig {
public:
    AnimationRig(std::string name, std::vector<RigBone> bones, Quat boneFrame, bool humanoid);

    // The soldier skeleton: HumanBone order, 1.8 m tall standing on y = 0.
    static const AnimationRig& Humanoid();

    const std::string& Name() const { return name_; }
    bool IsHumanoid() const { return humanoid_; }
    int BoneCount() const { return static_cast<int>(bones_.size()); }
    const RigBone& Bone(int index) const { return bones_[index]; }
    // Index of the bone named `name`, -1 when the rig has none.
    int Find(std::string_view name) const;
    // Rotation from pose-space axes to every bone object's own axes.
    const Quat& BoneFrame() const { return frame_; }

    // Pose space -> the bone object's local rotation and position, and back.
    Quat ToLocalRotation(int bone, const Quat& poseRotation) const {
        return pre_[bone] * poseRotation * frame_;
    }
    Vec3 ToLocalPosition(int bone, const Vec3& poseOffset) const { return pre_[bone] * poseOffset; }
    Quat FromLocalRotation(int bone, const Quat& localRotation) const {
        return glm::inverse(pre_[bone]) * localRotation * frameInverse_;
    }

    // Bind pose joint position of a bone in the skeleton root's space (m).
    const Vec3& BindPosition(int bone) const { return bindPositions_[bone]; }

private:
    std::string name_;
    std::vector<RigBone> bones_;
    std::vector<Quat> pre_;  // inverse frame of the parent (identity under the root)
    std::vector<Vec3> bindPositions_;
    Quat frame_;
    Quat frameInverse_;
    bool humanoid_;
};
