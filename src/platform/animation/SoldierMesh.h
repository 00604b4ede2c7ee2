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

    // Face cards just in front of the painted face, on the head bone, for a
    // texture atlas the face components scroll through by texture offset:
    // the eyes quad covers u 0..0.5 (open at offset (0, 0), closed at (0.5, 0)),
    // the mouth quad v 0..0.25 (four shapes at offsets (0, 0.25 k)). Same bones
    // and bind poses as the body.
    static SkinnedMeshData BuildEyes();
    static SkinnedMeshData BuildMouth();
};
