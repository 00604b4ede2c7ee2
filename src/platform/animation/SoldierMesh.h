#pragma once
// The soldier's low-poly, flat-shaded body for the humanoid rig: helmet with
// a team band, face, shirt (team coloured) under a plate vest with pouches,
// belt, sleeves, gloves, trousers with knee pads and boots. Every vertex
// follows one bone, or two near a joint so elbows, knees, hips and the waist
// bend without tearing. Bones are the rig's, in HumanBone order.
#include "platform/animation/SkinnedMeshData.h"

class SoldierMesh {
public:
    static constexpr const char* NAME = "soldier";  // mesh name for renderers

    // Built on first use and kept.
    static const SkinnedMeshData& Get();
    static SkinnedMeshData Build();
};
