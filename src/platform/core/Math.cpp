/*
 * Angle, vector, quaternion and box helpers built on glm. Scalar angles and Euler angles are in
 * degrees, while the vector RotateTowards takes radians. Degenerate input such as a zero vector
 * mostly yields a defined fallback (zero, identity or the target) instead of NaN. Several
 * functions lean on this: the rotation builders test for the exact zero that Normalized returns.
 */
#include "platform/core/Math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace math {

// Shortest signed turn, in (-180, 180]. From 10 to 350 the raw 340 becomes -20.
float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Aims at current + delta rather than target, so 350 to 10 heads for 370 and crosses the wrap
    // instead of going back through 180.
    return MoveTowards(current, current + delta, maxDelta);
}

// Critically damped spring. The caller must keep velocity between calls, since it carries the
// motion from one step to the next.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Polynomial approximation of e^-x, which stays stable for large time steps.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // Moves the goal to match the capped distance, which limits speed; originalTo keeps the real
    // goal for the overshoot test.
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the result has passed the real target; it then lands exactly there with zero
    // velocity.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0.0f ? (output - originalTo) / dt : 0.0f;
    }
    return output;
}

float Repeat(float t, float length) {
    // Floor makes negatives wrap upward: -30 with length 360 gives 330. The clamp absorbs rounding
    // error.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // Triangle wave: with length 3, t = 4 gives 3 - |4 - 3| = 2.
    return length - std::fabs(t - length);
}

Vec3 Normalized(const Vec3& v) {
    float len = glm::length(v);
    // Shorter vectors have no reliable direction, so they become exact zero, which callers can
    // compare against.
    return len > 1e-5f ? v / len : Vec3(0.0f);
}

Vec2 Normalized(const Vec2& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec2(0.0f);
}

Vec3 ClampLength(const Vec3& v, float maxLength) {
    float sq = glm::dot(v, v);
    // Comparing squares saves a square root when no clamping is needed.
    if (sq > maxLength * maxLength && sq > 0.0f) return v * (maxLength / std::sqrt(sq));
    return v;
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
Vec2 Lerp(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * Clamp01(t);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
    Vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

Vec3 Project(const Vec3& v, const Vec3& onNormal) {
    float sq = glm::dot(onNormal, onNormal);
    if (sq < EPSILON) return Vec3(0.0f);
    // Dividing by the squared length means onNormal need not be unit length.
    return onNormal * (glm::dot(v, onNormal) / sq);
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) {
    return v - Project(v, planeNormal);
}

Vec3 Reflect(const Vec3& direction, const Vec3& normal) {
    // Expects a unit normal; any other length scales the correction by its square.
    return direction - 2.0f * glm::dot(direction, normal) * normal;
}

float Angle(const Vec3& from, const Vec3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos returns NaN.
    float c = Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * RAD2DEG;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float unsignedAngle = Angle(from, to);
    float s = glm::dot(axis, glm::cross(from, to));
    return s < 0.0f ? -unsignedAngle : unsignedAngle;
}

float Angle(const Vec2& from, const Vec2& to) {
    return Angle(Vec3(from, 0.0f), Vec3(to, 0.0f));
}

// Turns the direction and blends the length separately, so the path is an arc rather than a chord.
Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
    t = Clamp01(t);
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    Vec3 na = a / la, nb = b / lb;
    float angle = std::acos(Clamp(glm::dot(na, nb), -1.0f, 1.0f));
    float len = la + (lb - la) * t;
    // Nearly parallel vectors give no usable rotation axis.
    if (angle < 1e-5f) return na * len;
    Vec3 axis = glm::cross(na, nb);
    if (glm::dot(axis, axis) < 1e-12f) {
        // Opposite directions: turn about any perpendicular.
        axis = std::fabs(na.x) < 0.9f ? glm::cross(na, RIGHT) : glm::cross(na, UP);
    }
    Quat q = glm::angleAxis(angle * t, glm::normalize(axis));
    return (q * na) * len;
}

Vec3 RotateTowards(const Vec3& current, const Vec3& target, float maxRadians, float maxMagnitude) {
    float lc = glm::length(current), lt = glm::length(target);
    // A near-zero vector has no direction to turn, so only the magnitude limit applies.
    if (lc < 1e-6f || lt < 1e-6f) return MoveTowards(current, target, maxMagnitude);
    Vec3 nc = current / lc, nt = target / lt;
    float angle = std::acos(Clamp(glm::dot(nc, nt), -1.0f, 1.0f));
    float len = MoveTowards(lc, lt, maxMagnitude);
    // The remaining angle fits in this step, so snap to the target direction; the length may still
    // be on its way.
    if (angle <= maxRadians || angle < 1e-6f) return nt * len;
    Vec3 axis = glm::cross(nc, nt);
    if (glm::dot(axis, axis) < 1e-12f)
        axis = std::fabs(nc.x) < 0.9f ? glm::cross(nc, RIGHT) : glm::cross(nc, UP);
    return (glm::angleAxis(maxRadians, glm::normalize(axis)) * nc) * len;
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = Normalized(axis);
    if (n == Vec3(0.0f)) return IDENTITY;
    return glm::angleAxis(degrees * DEG2RAD, n);
}

Quat Euler(const Vec3& degrees) {
    Quat qx = glm::angleAxis(degrees.x * DEG2RAD, RIGHT);
    Quat qy = glm::angleAxis(degrees.y * DEG2RAD, UP);
    Quat qz = glm::angleAxis(degrees.z * DEG2RAD, FORWARD);
    // Applied right to left: z first, then x, then y. EulerAngles undoes this same order.
    return qy * qx * qz;
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // Adding 360 to a tiny negative can round to exactly 360, which must become 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vec3 EulerAngles(const Quat& qIn) {
    // R = Ry * Rx * Rz; m[col][row] in glm.
    Mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // Row 1, column 2 of R is -sin(x).
    float sx = -m[2][1];
    sx = Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near 90 degrees of pitch both atan2 arguments approach zero, and y and z turn about the same
    // axis.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * RAD2DEG), Wrap360(y * RAD2DEG), Wrap360(z * RAD2DEG)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 z = Normalized(forward);
    if (z == Vec3(0.0f)) return IDENTITY;
    Vec3 x = glm::cross(up, z);
    if (glm::dot(x, x) < 1e-10f) {
        // Forward parallel to up: pick any stable right.
        x = glm::cross(std::fabs(z.y) < 0.9f ? UP : FORWARD, z);
        if (glm::dot(x, x) < 1e-10f) x = RIGHT;
    }
    x = glm::normalize(x);
    // Rebuilt from the other two axes, so up is only a hint and the basis stays orthogonal.
    Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(Mat3(x, y, z)));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = Normalized(from), b = Normalized(to);
    if (a == Vec3(0.0f) || b == Vec3(0.0f)) return IDENTITY;
    float d = glm::dot(a, b);
    if (d > 0.999999f) return IDENTITY;
    // A half turn has no unique axis and would make s below almost zero, so any perpendicular is
    // used.
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(RIGHT, a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(UP, a);
        return glm::angleAxis(PI, glm::normalize(axis));
    }
    Vec3 axis = glm::cross(a, b);
    // Half-angle identity without trigonometry: s is twice the cosine of half the angle. At 90
    // degrees d = 0, s = 1.414 and w = 0.707.
    float s = std::sqrt((1.0f + d) * 2.0f);
    return glm::normalize(Quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation; flipping one takes the shorter way round.
    Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(
        Quat(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t));
}

float Angle(const Quat& a, const Quat& b) {
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling. Differences under about
    // 0.16 degrees count as exactly 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * RAD2DEG;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Also prevents the division by zero below.
    if (angle == 0.0f) return to;
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegrees / angle)));
}

Quat Inverse(const Quat& q) {
    return glm::inverse(q);
}

Mat4 Compose(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::mat4_cast(rotation);
    // Scaling the columns applies scale before rotation; translation comes last.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

bool Bounds::Contains(const Vec3& p) const {
    Vec3 lo = Min(), hi = Max();
    // Points on the faces count as inside.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void Bounds::Encapsulate(const Vec3& p) {
    // Grows from the existing box, so even a zero-size one contributes its center.
    Vec3 lo = glm::min(Min(), p), hi = glm::max(Max(), p);
    center = (lo + hi) * 0.5f;
    size = hi - lo;
}

}  // namespace math
