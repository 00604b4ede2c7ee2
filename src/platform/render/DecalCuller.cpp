/*
 * Sums up each quad of a decal mesh as a sphere and a normal, then picks the quads a view can see.
 * Update must run after the vertices change, since Cull reads only these sums. Each Cull
 * overwrites the front of indices_, where just the returned count is valid.
 */
#include "platform/render/DecalCuller.h"

#include <algorithm>
#include <cmath>

void DecalCuller::Update(const MeshData& data, size_t first, size_t end) {
    const size_t quads = data.positions.size() / 4;
    if (cx_.size() != quads) {
        for (auto* v : {&cx_, &cy_, &cz_, &reach_, &nx_, &ny_, &nz_}) v->assign(quads, 0.0f);
        indices_.assign(quads * 6, 0);
        // New arrays hold nothing yet, so the given range widens to the whole mesh.
        first = 0;
        end = quads * 4;
    }
    // Rounds outwards to whole quads: vertices [5, 9) give quads 1 and 2.
    for (size_t q = first / 4; q < std::min((end + 3) / 4, quads); ++q) {
        const Vec3* p = &data.positions[q * 4];
        const Vec3 c = 0.25f * (p[0] + p[1] + p[2] + p[3]);
        float reach = 0;
        for (int k = 0; k < 4; ++k) reach = std::max(reach, math::SqrLength(p[k] - c));
        const Vec3 n = q * 4 < data.normals.size() ? data.normals[q * 4] : math::UP;
        cx_[q] = c.x;
        cy_[q] = c.y;
        cz_[q] = c.z;
        reach_[q] = std::sqrt(reach);
        nx_[q] = n.x;
        ny_[q] = n.y;
        nz_[q] = n.z;
    }
}

size_t DecalCuller::Cull(const View& view, size_t quads) {
    quads = std::min(quads, cx_.size());
    // The test runs in the mesh's own space: planes and eye moved into it. With
    // a uniform scale the renormalised planes measure mesh-space distances.
    const Mat4 toMesh = glm::inverse(view.model);
    const Vec3 eye = Vec3(toMesh * Vec4(view.eye, 1.0f));
    Vec4 planes[6];
    for (int i = 0; i < 6; ++i) {
        // Planes go from world to mesh space by the transpose of the model matrix, not its
        // inverse.
        Vec4 p = glm::transpose(view.model) * view.frustum.planes[static_cast<size_t>(i)];
        const float len = glm::length(Vec3(p));
        planes[i] = len > 0 ? p / len : p;
    }
    // reach × pixels per radian ÷ distance < min pixels, squared to spare the root.
    const float sizeScale = view.pixelsPerRadian * view.pixelsPerRadian / (view.minPixels * view.minPixels);
    size_t n = 0;
    uint32_t* out = indices_.data();
    for (size_t q = 0; q < quads; ++q) {
        const float x = cx_[q], y = cy_[q], z = cz_[q], r = reach_[q];
        const float ex = eye.x - x, ey = eye.y - y, ez = eye.z - z;
        const float d2 = ex * ex + ey * ey + ez * ez;
        // With 600 pixels per radian and a 1.5 pixel minimum, sizeScale is 160000, so a reach of
        // 0.1 is kept up to 40 away.
        bool keep = r * r * sizeScale >= d2 && nx_[q] * ex + ny_[q] * ey + nz_[q] * ez > 0;
        for (const Vec4& p : planes) keep = keep && p.x * x + p.y * y + p.z * z + p.w >= -r;
        if (!keep) continue;
        const uint32_t v = static_cast<uint32_t>(q * 4);
        out[n] = v;
        out[n + 1] = v + 1;
        out[n + 2] = v + 2;
        out[n + 3] = v;
        out[n + 4] = v + 2;
        out[n + 5] = v + 3;
        n += 6;
    }
    return n;
}
