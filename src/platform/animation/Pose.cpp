/*
 * Combines poses bone by bone in two ways. PoseAccumulator keeps weighted sums from Reset until
 * Resolve normalises them; BlendPose mixes one finished pose into another in place. Both skip
 * bones whose mask value is 0, but only BlendPose scales by the values in between.
 */
#include "platform/animation/Pose.h"

#include "platform/animation/AnimationRig.h"

void Pose::SetBind(const AnimationRig& rig) {
    Resize(rig.BoneCount());
    for (int i = 0; i < rig.BoneCount(); ++i) {
        rotations[i] = math::IDENTITY;
        positions[i] = rig.Bone(i).offset;
    }
}

void PoseAccumulator::Reset(int boneCount, const BoneMask* mask) {
    rot_.assign(boneCount, Vec4(0));
    pos_.assign(boneCount, Vec3(0));
    // Kept as a pointer, so the mask must stay alive until Resolve is done.
    mask_ = mask;
    total_ = 0;
}

void PoseAccumulator::AddPose(const Pose& pose, float weight) {
    for (int b = 0; b < pose.BoneCount(); ++b)
        if (Uses(b)) Add(b, pose.rotations[b], pose.positions[b], weight);
    // Add leaves the total alone, so it is raised once per pose here, not once per bone.
    total_ += weight;
}

void PoseAccumulator::Resolve(Pose& out) const {
    if (total_ <= 0.0f) return;
    float inv = 1.0f / total_;
    for (size_t b = 0; b < rot_.size(); ++b) {
        if (!Uses(static_cast<int>(b))) continue;
        const Vec4& s = rot_[b];
        float len2 = glm::dot(s, s);
        // Normalising removes the weights, so rotations need no total. Quat takes w first, while
        // the sum stores it last.
        out.rotations[b] =
            len2 > 1e-12f ? Quat(s.w, s.x, s.y, s.z) * (1.0f / std::sqrt(len2)) : math::IDENTITY;
        out.positions[b] = pos_[b] * inv;
    }
}

void BlendPose(Pose& base, const Pose& layer, float weight, const BoneMask* mask) {
    if (weight <= 0.0f) return;
    bool all = !mask || mask->empty();
    for (int b = 0; b < base.BoneCount(); ++b) {
        float w = weight;
        if (!all) {
            if ((*mask)[b] == 0) continue;
            // Mask 128 at weight 0.5 gives about 0.25.
            w *= (*mask)[b] / 255.0f;
        }
        if (w >= 0.9999f) {
            base.rotations[b] = layer.rotations[b];
            base.positions[b] = layer.positions[b];
            continue;
        }
        base.rotations[b] = math::Lerp(base.rotations[b], layer.rotations[b], w);
        base.positions[b] += (layer.positions[b] - base.positions[b]) * w;
    }
}
