/*
 * Edits one local-space pose and derives root-space joints from it on demand. Setters change the
 * pose and mark the cached root-space values dirty; WorldPosition and WorldRotation refresh them
 * through UpdateWorld before reading. SolveLimb reads the current chain that way, works out the
 * bend as a triangle in root space, and writes three local rotations back. Order matters: a limb
 * is solved from where its parents are at that moment.
 */
#include "platform/animation/PoseBuilder.h"

#include "platform/animation/AnimationRig.h"

namespace {
// Builds a right-handed orthonormal frame with x along `a` and y along the part of `b`
// perpendicular to it.
Mat3 Basis(const Vec3& a, const Vec3& b) {
    Vec3 x = math::Normalized(a);
    Vec3 y = b - x * glm::dot(b, x);
    y = math::Normalized(y);
    if (y == Vec3(0)) {
        // `b` was parallel to `a`, so another y is picked. UP serves unless x lies within about 26
        // degrees of it, where the cross product would get too short.
        y = math::Normalized(glm::cross(x, std::fabs(x.y) < 0.9f ? math::UP : math::RIGHT));
    }
    return Mat3(x, y, glm::cross(x, y));
}
}  // namespace

Quat FrameRotation(const Vec3& a0, const Vec3& b0, const Vec3& a1, const Vec3& b1) {
    // The transpose of an orthonormal matrix is its inverse: this undoes the first frame, then
    // applies the second.
    Mat3 m = Basis(a1, b1) * glm::transpose(Basis(a0, b0));
    return glm::normalize(glm::quat_cast(m));
}

PoseBuilder::PoseBuilder(const AnimationRig& rig) : rig_(&rig) {
    worldRot_.resize(rig.BoneCount());
    worldPos_.resize(rig.BoneCount());
    Reset();
}

void PoseBuilder::Reset() {
    pose_.SetBind(*rig_);
    dirty_ = true;
}

void PoseBuilder::SetRotation(int bone, const Quat& rotation) {
    pose_.rotations[bone] = glm::normalize(rotation);
    dirty_ = true;
}

void PoseBuilder::SetOffset(int bone, const Vec3& offset) {
    pose_.positions[bone] = offset;
    dirty_ = true;
}

void PoseBuilder::SetHips(const Vec3& position, const Quat& rotation) {
    SetOffset(0, position);
    SetRotation(0, rotation);
}

void PoseBuilder::UpdateWorld() {
    if (!dirty_) return;
    // One pass is enough because parents come before children, so worldRot_[p] is already fresh.
    for (int b = 0; b < rig_->BoneCount(); ++b) {
        int p = rig_->Bone(b).parent;
        if (p < 0) {
            worldRot_[b] = pose_.rotations[b];
            worldPos_[b] = pose_.positions[b];
        } else {
            worldRot_[b] = worldRot_[p] * pose_.rotations[b];
            worldPos_[b] = worldPos_[p] + worldRot_[p] * pose_.positions[b];
        }
    }
    dirty_ = false;
}

Vec3 PoseBuilder::WorldPosition(int bone) {
    UpdateWorld();
    return worldPos_[bone];
}

Quat PoseBuilder::WorldRotation(int bone) {
    UpdateWorld();
    return worldRot_[bone];
}

void PoseBuilder::SetWorldRotation(int bone, const Quat& rotation) {
    int p = rig_->Bone(bone).parent;
    Quat parent = p < 0 ? math::IDENTITY : WorldRotation(p);
    SetRotation(bone, glm::inverse(parent) * rotation);
}

void PoseBuilder::SolveLimb(int upper, int lower, int end, const Vec3& target, const Vec3& pole,
                            const Vec3& bindBend, std::optional<Quat> endRotation) {
    const float a = glm::length(rig_->Bone(lower).offset);
    const float b = glm::length(rig_->Bone(end).offset);
    const Vec3 s = WorldPosition(upper);
    int parent = rig_->Bone(upper).parent;
    const Quat parentRot = parent < 0 ? math::IDENTITY : WorldRotation(parent);

    Vec3 toTarget = target - s;
    float d = glm::length(toTarget);
    // A target on the upper joint itself gives no direction, so the limb keeps its bind direction
    // under the parent's current rotation.
    Vec3 dir = d > 1e-6f ? toTarget / d : parentRot * math::Normalized(rig_->Bone(lower).offset);
    // Keeps the triangle from going quite straight or folding flat, and d above zero for the
    // division below. `dir` is already fixed, so a target out of reach is still pointed at.
    d = math::Clamp(d, std::fabs(a - b) + 1e-4f, a + b - 1e-4f);

    // Bend direction: the pole's side of the shoulder-to-target line.
    Vec3 bend = pole - s;
    bend -= dir * glm::dot(bend, dir);
    // The pole lies on the line to the target and picks no side, so the bind pose's bend is used.
    if (math::SqrLength(bend) < 1e-10f) {
        bend = parentRot * bindBend;
        bend -= dir * glm::dot(bend, dir);
    }
    bend = math::Normalized(bend);

    // Law of cosines for the angle at the upper joint. With a = b = d = 0.3, cosA is 0.5 and sinA
    // about 0.866, so the middle joint sits 0.15 along the line and 0.26 to the side.
    float cosA = math::Clamp((a * a + d * d - b * b) / (2.0f * a * d), -1.0f, 1.0f);
    float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
    Vec3 mid = s + dir * (a * cosA) + bend * (a * sinA);
    Vec3 tip = s + dir * d;

    // Both bones turn about one hinge axis, as an elbow or knee does.
    Vec3 bindUpper = math::Normalized(rig_->Bone(lower).offset);
    Vec3 bindLower = math::Normalized(rig_->Bone(end).offset);
    // Both hinges cross limb direction with bend direction in the same order; swapping one would
    // roll the bones half a turn.
    Vec3 bindHinge = math::Normalized(glm::cross(bindUpper, bindBend));
    Vec3 hinge = math::Normalized(glm::cross(dir, bend));
    Quat upperWorld = FrameRotation(bindUpper, bindHinge, math::Normalized(mid - s), hinge);
    Quat lowerWorld = FrameRotation(bindLower, bindHinge, math::Normalized(tip - mid), hinge);

    // Read before the rotations below change: without `endRotation` the end keeps the root-space
    // rotation it had before the solve.
    Quat endWorld = endRotation ? *endRotation : WorldRotation(end);
    // Local rotations come from dividing out the parent's new root-space rotation, so the joints
    // need not be recomputed between these steps.
    SetRotation(upper, glm::inverse(parentRot) * upperWorld);
    SetRotation(lower, glm::inverse(upperWorld) * lowerWorld);
    SetRotation(end, glm::inverse(lowerWorld) * endWorld);
}

// Pose the spine and shoulder first; turning them afterwards would carry the hand off its target.
void PoseBuilder::SolveArm(bool left, const Vec3& target, const Vec3& pole,
                           std::optional<Quat> handRotation) {
    using B = HumanBone;
    if (left)
        SolveLimb(ToIndex(B::LeftUpperArm), ToIndex(B::LeftLowerArm), ToIndex(B::LeftHand), target, pole,
                  math::BACK, handRotation);
    else
        SolveLimb(ToIndex(B::RightUpperArm), ToIndex(B::RightLowerArm), ToIndex(B::RightHand), target, pole,
                  math::BACK, handRotation);
}

// Likewise, call SetHips before this, or the foot moves along with the hips.
void PoseBuilder::SolveLeg(bool left, const Vec3& target, const Vec3& pole,
                           std::optional<Quat> footRotation) {
    using B = HumanBone;
    if (left)
        SolveLimb(ToIndex(B::LeftUpperLeg), ToIndex(B::LeftLowerLeg), ToIndex(B::LeftFoot), target, pole,
                  math::FORWARD, footRotation);
    else
        SolveLimb(ToIndex(B::RightUpperLeg), ToIndex(B::RightLowerLeg), ToIndex(B::RightFoot), target, pole,
                  math::FORWARD, footRotation);
}
