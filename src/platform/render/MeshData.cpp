/*
 * Derives normals and bounds for a mesh held as parallel vertex arrays, merges one mesh into
 * another and checks that the arrays agree. The sizes of the optional arrays are tied to
 * positions.size(), so merging pads them before adding vertices. Bounds are refitted at the end of
 * a merge; after direct edits to positions the caller has to refit them.
 */
#include "platform/render/MeshData.h"

void MeshData::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0.0f));
    // Writing i + 2 < size() rather than subtracting keeps an empty list from wrapping around, and
    // leaves out one or two trailing indices.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Unnormalised: longer for bigger triangles, so large faces weigh more.
        Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) n = math::Normalized(n);
}

void MeshData::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // For x from -1 to 3 this gives centre 1 and size 4; size is the full extent, not half.
    bounds.center = (lo + hi) * 0.5f;
    bounds.size = hi - lo;
}

void MeshData::Append(const MeshData& other, const Mat4& transform, Rgba tint) {
    // Taken before any vertex is added: with 24 vertices present, the other mesh's index 3 becomes
    // 27.
    const uint32_t base = static_cast<uint32_t>(positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2, 1, 1),
    // normal (1, 1, 0) turns into (0.5, 1, 0) before normalising. The transform must be
    // invertible.
    const Mat3 normalMatrix = glm::transpose(glm::inverse(Mat3(transform)));
    const bool hadColors = !colors.empty() || positions.empty();
    if (!hadColors) colors.assign(positions.size(), Rgba{});
    // Uvs stay empty when neither mesh has them; otherwise the existing vertices are padded first
    // so the new entries line up.
    if (uvs.size() != positions.size() && (!uvs.empty() || !other.uvs.empty())) uvs.resize(positions.size());
    if (normals.size() != positions.size()) normals.resize(positions.size(), math::UP);

    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(Vec3(transform * Vec4(other.positions[i], 1.0f)));
        normals.push_back(i < other.normals.size() ? math::Normalized(normalMatrix * other.normals[i])
                                                   : math::UP);
        Rgba c = i < other.colors.size() ? other.colors[i] : Rgba{};
        colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        if (!uvs.empty() || !other.uvs.empty())
            uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0.0f));
    }
    for (uint32_t index : other.indices) indices.push_back(base + index);
    RecalculateBounds();
}

void MeshData::SetColor(Rgba color) {
    colors.assign(positions.size(), color);
}

bool MeshData::Validate(std::string& error) const {
    const size_t n = positions.size();
    auto check = [&](size_t size, const char* what) {
        if (size == 0 || size == n) return true;
        error = std::string(what) + ": " + std::to_string(size) + " entries for " + std::to_string(n) +
                " vertices";
        return false;
    };
    if (!check(normals.size(), "normals") || !check(colors.size(), "colors") || !check(uvs.size(), "uvs") ||
        !check(boneIndices.size(), "boneIndices") || !check(boneWeights.size(), "boneWeights"))
        return false;
    // Both lengths are 0 or n by now, so a difference means one array is missing.
    if (boneIndices.size() != boneWeights.size()) {
        error = "boneIndices and boneWeights differ in length";
        return false;
    }
    if (indices.size() % 3 != 0) {
        error = "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
        return false;
    }
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= n) {
            error = "index " + std::to_string(i) + " is " + std::to_string(indices[i]) +
                    " but there are only " + std::to_string(n) + " vertices";
            return false;
        }
    return true;
}
