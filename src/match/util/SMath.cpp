#include "match/util/SMath.h"

#include <limits>

float SMath::ProjectScalar(const Vec3& a, const Vec3& onto) {
    float sq = glm::dot(onto, onto);
    // A zero `onto` has no direction to project on; answer 0 rather than NaN.
    return sq > 0.0f ? glm::dot(a, onto) / sq : 0.0f;
}

Vec3 SMath::LineVsPointClosest(const Vec3& origin, const Vec3& direction, const Vec3& point) {
    float sq = glm::dot(direction, direction);
    if (sq < std::numeric_limits<float>::min()) return origin;
    return origin + direction * (glm::dot(direction, point - origin) / sq);
}

Vec3 SMath::LineSegmentVsPointClosest(const Vec3& a, const Vec3& b, const Vec3& point) {
    return a + (b - a) * math::Clamp01(ProjectScalar(point - a, b - a));
}
