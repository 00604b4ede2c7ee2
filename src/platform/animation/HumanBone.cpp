/*
 * Answers name, parent and mirror questions about humanoid bones from one constant table indexed
 * by the enum's value. The search by name walks the same table and turns the row number back into
 * a bone, so the row order is what ties a bone to its data.
 */
#include "platform/animation/HumanBone.h"

#include <array>

namespace {
struct BoneInfo {
    std::string_view name;
    int parent;  // index, -1 for the hips
    int mirror;
};

using B = HumanBone;
constexpr int I(B b) {
    return static_cast<int>(b);
}

// Rows must follow the enum's order. A missing row would still compile: std::array would fill the
// end with an empty name and with parent and mirror 0, the hips. Mirroring twice gives the bone
// back: LeftHand (8) to RightHand (12) to LeftHand.
constexpr std::array<BoneInfo, HUMAN_BONE_COUNT> BONES{{
    {"Hips", -1, I(B::Hips)},
    {"Spine", I(B::Hips), I(B::Spine)},
    {"Chest", I(B::Spine), I(B::Chest)},
    {"Neck", I(B::Chest), I(B::Neck)},
    {"Head", I(B::Neck), I(B::Head)},
    {"LeftShoulder", I(B::Chest), I(B::RightShoulder)},
    {"LeftUpperArm", I(B::LeftShoulder), I(B::RightUpperArm)},
    {"LeftLowerArm", I(B::LeftUpperArm), I(B::RightLowerArm)},
    {"LeftHand", I(B::LeftLowerArm), I(B::RightHand)},
    {"RightShoulder", I(B::Chest), I(B::LeftShoulder)},
    {"RightUpperArm", I(B::RightShoulder), I(B::LeftUpperArm)},
    {"RightLowerArm", I(B::RightUpperArm), I(B::LeftLowerArm)},
    {"RightHand", I(B::RightLowerArm), I(B::LeftHand)},
    {"LeftUpperLeg", I(B::Hips), I(B::RightUpperLeg)},
    {"LeftLowerLeg", I(B::LeftUpperLeg), I(B::RightLowerLeg)},
    {"LeftFoot", I(B::LeftLowerLeg), I(B::RightFoot)},
    {"LeftToes", I(B::LeftFoot), I(B::RightToes)},
    {"RightUpperLeg", I(B::Hips), I(B::LeftUpperLeg)},
    {"RightLowerLeg", I(B::RightUpperLeg), I(B::LeftLowerLeg)},
    {"RightFoot", I(B::RightLowerLeg), I(B::LeftFoot)},
    {"RightToes", I(B::RightFoot), I(B::LeftToes)},
}};
}  // namespace

std::string_view HumanBoneName(HumanBone bone) {
    int i = I(bone);
    return i >= 0 && i < HUMAN_BONE_COUNT ? BONES[i].name : std::string_view();
}

std::optional<HumanBone> HumanBoneFromName(std::string_view name) {
    for (int i = 0; i < HUMAN_BONE_COUNT; ++i)
        if (BONES[i].name == name) return static_cast<HumanBone>(i);
    return std::nullopt;
}

std::optional<HumanBone> HumanBoneParent(HumanBone bone) {
    // The index is not range-checked as in HumanBoneName, so `bone` must be a real bone, not
    // Count.
    int p = BONES[I(bone)].parent;
    if (p < 0) return std::nullopt;
    return static_cast<HumanBone>(p);
}

HumanBone HumanBoneMirror(HumanBone bone) {
    return static_cast<HumanBone>(BONES[I(bone)].mirror);
}
