/*
 * Deforms a mesh on the CPU in two stages. Either SkinMatrices overload makes one matrix per bind
 * pose, and Skin then blends those matrices for each vertex. Outputs are resized and overwritten,
 * so callers can reuse their vectors.
 */
#include "platform/animation/Skinning.h"

#include "platform/core/Transform.h"

void Skinning::SkinMatrices(const SkinnedMeshData& mesh, const std::vector<Transform*>& bones,
                            const Transform& meshRoot, std::vector<Mat4>& out) {
    const Mat4 toMesh = meshRoot.WorldToLocal();
    out.resize(mesh.bindPoses.size());
    for (size_t i = 0; i < mesh.bindPoses.size(); ++i) {
        // A bone list shorter than the bind poses counts as null bones, so out still gets an entry
        // for each bind pose.
        const Transform* bone = i < bones.size() ? bones[i] : nullptr;
        out[i] = bone ? toMesh * bone->LocalToWorld() * mesh.bindPoses[i] : Mat4(1.0f);
    }
}

void Skinning::SkinMatrices(const SkinnedMeshData& mesh, const std::vector<Mat4>& boneToMesh,
                            std::vector<Mat4>& out) {
    out.resize(mesh.bindPoses.size());
    for (size_t i = 0; i < mesh.bindPoses.size(); ++i)
        out[i] = i < boneToMesh.size() ? boneToMesh[i] * mesh.bindPoses[i] : Mat4(1.0f);
}

void Skinning::Skin(const SkinnedMeshData& mesh, const std::vector<Mat4>& skin, std::vector<Vec3>& positions,
                    std::vector<Vec3>& normals) {
    const size_t n = mesh.positions.size();
    positions.resize(n);
    normals.resize(n);
    for (size_t v = 0; v < n; ++v) {
        const auto& bones = mesh.boneIndices[v];
        const Vec4& w = mesh.boneWeights[v];
        Mat4 m(0.0f);
        // Influences without weight are skipped before their bone index is used; the others must
        // index into skin.
        for (int k = 0; k < SkinnedMeshData::MAX_INFLUENCES; ++k)
            if (w[k] > 0.0f) m += skin[bones[k]] * w[k];
        positions[v] = Vec3(m * Vec4(mesh.positions[v], 1.0f));
        normals[v] = math::Normalized(Mat3(m) * mesh.normals[v]);
    }
}
