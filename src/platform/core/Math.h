#pragma once
// The engine's value types and the small math every system shares.
// World space is metres, y up, z forward, x right (left-handed, as the game's
// content is authored); rotations are unit quaternions; angles in the public
// helpers are degrees unless a name says otherwise.
#include <algorithm>
#include <cmath>
#include <limits>

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

// A colour as four floats 0..1.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Rgba() = default;
    constexpr Rgba(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Rgba&) const = default;
    Vec4 ToVec4() const { return {r, g, b, a}; }
};

namespace math {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;
inline constexpr float EPSILON = std::numeric_limits<float>::epsilon();
inline constexpr float SMALLEST = std::numeric_limits<float>::denorm_min();

inline const Vec3 ZERO{0, 0, 0};
inline const Vec3 ONE{1, 1, 1};
inline const Vec3 UP{0, 1, 0};
inline const Vec3 DOWN{0, -1, 0};
inline const Vec3 FORWARD{0, 0, 1};
inline const Vec3 BACK{0, 0, -1};
inline const Vec3 RIGHT{1, 0, 0};
inline const Vec3 LEFT{-1, 0, 0};
inline const Quat IDENTITY{1, 0, 0, 0};  // glm order: w, x, y, z

inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
inline float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Critically damped spring toward target (units per second smoothing).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = std::numeric_limits<float>::infinity());
float Repeat(float t, float length);
float PingPong(float t, float length);

inline float Length(const Vec3& v) {
    return glm::length(v);
}
inline float SqrLength(const Vec3& v) {
    return glm::dot(v, v);
}
inline float Distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}
inline float Dot(const Vec3& a, const Vec3& b) {
    return glm::dot(a, b);
}
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
    return glm::cross(a, b);
}
// Unit vector, or zero for vectors shorter than 1e-5 (never NaN).
Vec3 Normalized(const Vec3& v);
Vec2 Normalized(const Vec2& v);
Vec3 ClampLength(const Vec3& v, float maxLength);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);
Vec2 Lerp(const Vec2& a, const Vec2& b, float t);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
Vec3 Project(const Vec3& v, const Vec3& onNormal);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
Vec3 Reflect(const Vec3& direction, const Vec3& normal);
// Unsigned angle in degrees between two directions (0 when either is zero).
float Angle(const Vec3& from, const Vec3& to);
// Angle in degrees from `from` to `to`, signed by the rotation sense about `axis`.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
float Angle(const Vec2& from, const Vec2& to);
Vec3 RotateTowards(const Vec3& current, const Vec3& target, float maxRadians, float maxMagnitude);
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);

// Rotations.
Quat AngleAxis(float degrees, const Vec3& axis);
// Euler angles in degrees, applied z, then x, then y (yaw outermost).
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) {
    return Euler(Vec3(x, y, z));
}
// Inverse of Euler, each angle in [0, 360).
Vec3 EulerAngles(const Quat& q);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
// Identity for a zero forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = UP);
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Slerp(const Quat& a, const Quat& b, float t);
Quat Lerp(const Quat& a, const Quat& b, float t);
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);
Quat Inverse(const Quat& q);
inline Vec3 Rotate(const Quat& q, const Vec3& v) {
    return q * v;
}

// Transform matrices from position, rotation and scale.
Mat4 Compose(const Vec3& position, const Quat& rotation, const Vec3& scale);

// Axis-aligned box, as centre and full size.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 size{0, 0, 0};
    Vec3 Min() const { return center - size * 0.5f; }
    Vec3 Max() const { return center + size * 0.5f; }
    Vec3 Extents() const { return size * 0.5f; }
    bool Contains(const Vec3& p) const;
    void Encapsulate(const Vec3& p);
};

}  // namespace math
