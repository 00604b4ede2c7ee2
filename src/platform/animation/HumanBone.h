#pragma once
// The bones of a humanoid skeleton, named as content and game code name them
// ("Hips", "Spine", "LeftUpperArm", ...). The order is the rig's bone order:
// every bone comes after its parent.
#include <cstdint>
#include <optional>
#include <string_view>

enum class HumanBone : uint8_t {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    LeftToes,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    RightToes,
    Count
};

inline constexpr int HUMAN_BONE_COUNT = static_cast<int>(HumanBone::Count);

inline constexpr int ToIndex(HumanBone bone) {
    return static_cast<int>(bone);
}

// "Hips", "LeftUpperArm", ...; "" for Count.
std::string_view HumanBoneName(HumanBone bone);
std::optional<HumanBone> HumanBoneFromName(std::string_view name);
// The parent bone, or nullopt for the hips (whose parent is the skeleton root).
std::optional<HumanBone> HumanBoneParent(HumanBone bone);
// The same bone on the other side (LeftHand <-> RightHand); itself on the midline.
HumanBone HumanBoneMirror(HumanBone bone);
