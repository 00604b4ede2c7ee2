#include "platform/render/Frustum.h"

Frustum Frustum::FromMatrix(const Mat4& m) {
    // Rows of the matrix (glm is column-major: m[col][row]).
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : f.planes) {
        float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::Contains(const Vec3& p) const {
    for (const Vec4& pl : planes)
        if (glm::dot(Vec3(pl), p) + pl.w < 0) return false;
    return true;
}

bool Frustum::IntersectsSphere(const Vec3& c, float radius) const {
    for (const Vec4& pl : planes)
        if (glm::dot(Vec3(pl), c) + pl.w < -radius) return false;
    return true;
}

bool Frustum::Intersects(const math::Bounds& b) const {
    const Vec3 c = b.center, e = b.Extents();
    for (const Vec4& pl : planes) {
        // Distance of the box's most-inside corner along the plane normal.
        float r = e.x * std::fabs(pl.x) + e.y * std::fabs(pl.y) + e.z * std::fabs(pl.z);
        if (glm::dot(Vec3(pl), c) + pl.w < -r) return false;
    }
    return true;
}

math::Bounds TransformBounds(const math::Bounds& local, const Mat4& t) {
    // Centre moves; extents are the absolute matrix applied to the half sizes.
    Vec3 c = Vec3(t * Vec4(local.center, 1.0f));
    Vec3 e = local.Extents();
    Vec3 out(0.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i] += std::fabs(t[j][i]) * e[j];
    return {c, out * 2.0f};
}
