#pragma once
// A skeleton pose in pose space (see AnimationRig): per bone a rotation
// relative to the parent and an offset from the parent joint.
//
// PoseAccumulator sums weighted poses (normalised quaternion blending, each
// sample turned to the hemisphere of what is already summed) and only touches
// the bones of an optional mask, so one layer costs only its own bones.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

class AnimationRig;

struct Pose {
    std::vector<Quat> rotations;
    std::vector<Vec3> positions;

    void Resize(int boneCount) {
        rotations.resize(boneCount);
        positions.resize(boneCount);
    }
    int BoneCount() const { return static_cast<int>(rotations.size()); }
    // The rig's bind pose: identity rotations and the bind offsets.
    void SetBind(const AnimationRig& rig);
};

// Per-bone weights 0..1 of a layer; empty means every bone at 1.
using BoneMask = std::vector<uint8_t>;

class PoseAccumulator {
public:
    void Reset(int boneCount, const BoneMask* mask);
    void Add(int bone, const Quat& rotation, const Vec3& position, float weight) {
        Vec4& s = rot_[bone];
        Vec4 q(rotation.x, rotation.y, rotation.z, rotation.w);
        if (s.x * q.x + s.y * q.y + s.z * q.z + s.w * q.w < 0.0f) q = -q;
        s += q * weight;
        pos_[bone] += position * weight;
    }
    // Adds a whole pose (for frozen cross-fade sources).
    void AddPose(const Pose& pose, float weight);
    void AddTotal(float weight) { total_ += weight; }
    float Total() const { return total_; }
    const BoneMask* Mask() const { return mask_; }
    bool Uses(int bone) const { return !mask_ || mask_->empty() || (*mask_)[bone] != 0; }
    // Normalised result for the masked bones; other bones of `out` are left alone.
    void Resolve(Pose& out) const;

private:
    std::vector<Vec4> rot_;
    std::vector<Vec3> pos_;
    const BoneMask* mask_ = nullptr;
    float total_ = 0;
};

// Blends `layer` over `base` by `weight` on the masked bones (weight 0..1).
void BlendPose(Pose& base, const Pose& layer, float weight, const BoneMask* mask);
