#pragma once
// Static geometry helpers.
#include "platform/core/Math.h"

struct SMath {
    // dot(a, onto) / |onto|².
    static float ProjectScalar(const Vec3& a, const Vec3& onto);
    // The point of the infinite line through `origin` along `direction` closest to
    // `point`; `origin` itself for a direction of (practically) zero length.
    static Vec3 LineVsPointClosest(const Vec3& origin, const Vec3& direction, const Vec3& point);
    // The point of the segment a–b closest to `point`.
    static Vec3 LineSegmentVsPointClosest(const Vec3& a, const Vec3& b, const Vec3& point);
};

struct Extensions {
    static Vec3 ToGround(const Vec3& v) { return {v.x, 0.0f, v.z}; }
    static float Cross(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }
};
