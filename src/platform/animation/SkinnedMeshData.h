#pragma once
// A skinned mesh as plain arrays, for the renderer to upload and for the CPU
// skinning below. Positions and normals are in the skeleton root's space in
// the bind pose (metres). Triangles are wound so that cross(b - a, c - a)
// points out of the surface.
//
// Colours: the renderer draws colour × mix(1, teamColour, teamTint) per
// vertex, so the team colour (the skinned renderer's material colour) tints
// only the uniform, not the skin, boots or gear.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

struct SkinnedMeshData {
    static constexpr int MAX_INFLUENCES = 4;

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;    // unit
    std::vector<Vec4> colors;     // rgba 0..1
    std::vector<Vec2> uvs;        // texture coordinates; empty without a texture
    std::vector<float> teamTint;  // 0..1
    std::vector<std::array<uint8_t, MAX_INFLUENCES>> boneIndices;  // into bindPoses / boneNames
    std::vector<Vec4> boneWeights;  // sum to 1; unused influences have weight 0
    std::vector<uint32_t> indices;  // three per triangle

    // Per bone: the inverse of the bone object's bind-pose matrix in mesh space,
    // and the bone's name (the rig's bone order).
    std::vector<Mat4> bindPoses;
    std::vector<std::string> boneNames;

    math::Bounds bounds;  // of the bind pose

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
};
