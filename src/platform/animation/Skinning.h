#pragma once
// Linear blend skinning on the CPU: what the renderer does on the GPU, for
// tests, tools and any path without a GPU.
#include <vector>

#include "platform/animation/SkinnedMeshData.h"

class Transform;

class Skinning {
public:
    // Skin matrix per bone: the bone's current matrix in `meshRoot`'s space times
    // its bind pose. `bones` follows the mesh's bone order; a null bone keeps its
    // bind pose (identity skin matrix).
    static void SkinMatrices(const SkinnedMeshData& mesh, const std::vector<Transform*>& bones,
                             const Transform& meshRoot, std::vector<Mat4>& out);
    // The same from bone matrices already in mesh space.
    static void SkinMatrices(const SkinnedMeshData& mesh, const std::vector<Mat4>& boneToMesh,
                             std::vector<Mat4>& out);
    // Skinned positions and (renormalised) normals: Σ weight × skin × vertex.
    static void Skin(const SkinnedMeshData& mesh, const std::vector<Mat4>& skinMatrices,
                     std::vector<Vec3>& positions, std::vector<Vec3>& normals);
};
