#pragma once
// Six planes bounding what a camera sees, for visibility queries: box and sphere
// tests against them, conservative (a box near a corner may pass while outside).
#include <array>

#include "platform/core/Math.h"

struct Frustum {
    // Plane (n, d) with unit n pointing inside: a point p is inside when dot(n, p) + d >= 0.
    // Order: left, right, bottom, top, near, far.
    std::array<Vec4, 6> planes{};

    // From a projection × view matrix whose clip z runs -w .. w (OpenGL style).
    static Frustum FromMatrix(const Mat4& viewProjection);

    bool Contains(const Vec3& point) const;
    bool IntersectsSphere(const Vec3& centre, float radius) const;
    bool Intersects(const math::Bounds& worldBounds) const;
};

// The world-space box around `local` moved by `transform` (its eight corners).
math::Bounds TransformBounds(const math::Bounds& local, const Mat4& transform);
