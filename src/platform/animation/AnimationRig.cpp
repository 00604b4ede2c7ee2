/*
 * Holds a skeleton's hierarchy and precomputes what pose conversion needs. The constructor goes
 * through the bones once, parents first, to fill pre_ and bindPositions_; the conversions then
 * only multiply. Humanoid builds one shared rig on its first call from left-side offsets and
 * returns the same reference afterwards.
 */
#include "platform/animation/AnimationRig.h"

#include <cassert>

#include "platform/animation/HumanBone.h"

AnimationRig::AnimationRig(std::string name, std::vector<RigBone> bones, Quat boneFrame, bool humanoid)
    : name_(std::move(name)),
      bones_(std::move(bones)),
      frame_(glm::normalize(boneFrame)),
      frameInverse_(glm::inverse(frame_)),
      humanoid_(humanoid) {
    pre_.resize(bones_.size());
    bindPositions_.resize(bones_.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        int p = bones_[i].parent;
        assert(p < static_cast<int>(i) && "rig bones must follow their parents");
        // A child bone hangs under an object already turned by the frame, so that turn has to be
        // undone before the bone's own is applied; a bone without a parent has nothing to undo.
        pre_[i] = p < 0 ? math::IDENTITY : frameInverse_;
        // Offsets simply add up because the bind pose has no rotations in pose space: Chest sits
        // at 0.96 + 0.10 + 0.20 = 1.26 m.
        bindPositions_[i] = (p < 0 ? Vec3(0) : bindPositions_[p]) + bones_[i].offset;
    }
}

int AnimationRig::Find(std::string_view name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimationRig& AnimationRig::Humanoid() {
    static const AnimationRig rig = [] {
        // Joint offsets of a 1.8 m soldier (left side; the right mirrors x).
        struct Entry {
            HumanBone bone;
            Vec3 offset;
        };
        using B = HumanBone;
        const Entry left[] = {
            {B::Hips, {0, 0.96f, 0}},
            {B::Spine, {0, 0.10f, 0}},
            {B::Chest, {0, 0.20f, 0}},
            {B::Neck, {0, 0.24f, -0.01f}},
            {B::Head, {0, 0.10f, 0.02f}},
            {B::LeftShoulder, {-0.04f, 0.19f, -0.01f}},
            {B::LeftUpperArm, {-0.15f, -0.01f, 0}},
            {B::LeftLowerArm, {-0.04f, -0.295f, 0}},
            {B::LeftHand, {-0.03f, -0.255f, 0.01f}},
            {B::LeftUpperLeg, {-0.10f, -0.05f, 0}},
            {B::LeftLowerLeg, {0, -0.42f, 0.01f}},
            {B::LeftFoot, {0, -0.41f, -0.02f}},
            {B::LeftToes, {0, -0.05f, 0.13f}},
        };
        std::vector<RigBone> bones(HUMAN_BONE_COUNT);
        for (int i = 0; i < HUMAN_BONE_COUNT; ++i) {
            auto b = static_cast<HumanBone>(i);
            bones[i].name = std::string(HumanBoneName(b));
            auto parent = HumanBoneParent(b);
            bones[i].parent = parent ? ToIndex(*parent) : -1;
        }
        for (const Entry& e : left) {
            bones[ToIndex(e.bone)].offset = e.offset;
            HumanBone m = HumanBoneMirror(e.bone);
            // Bones on the centre line are their own mirror and are skipped; the left upper arm's
            // x of -0.15 becomes 0.15 on the right.
            if (m != e.bone) bones[ToIndex(m)].offset = Vec3(-e.offset.x, e.offset.y, e.offset.z);
        }
        // Bone axes: x down the body, y right, z forward.
        Quat frame = math::AngleAxis(-90.0f, math::FORWARD);
        return AnimationRig("Humanoid", std::move(bones), frame, true);
    }();
    return rig;
}
