#pragma once
// A damped spring on three axes with a clamp per axis, integrated in a fixed
// number of sub-steps per frame so it settles alike at any frame rate. The
// view rig moves and turns the held weapon with two of them.
#include "platform/core/Math.h"

class Spring {
public:
    Spring() = default;
    Spring(float spring, float drag, const Vec3& min, const Vec3& max, int iterations)
        : spring(spring), drag(drag), min(min), max(max), iterations(iterations) {}

    float spring = 0;    // stiffness, 1/s²
    float drag = 0;      // damping, 1/s
    float maxDelta = 0;  // not used
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    Vec3 min{0, 0, 0}, max{0, 0, 0};  // per-axis clamp of position
    int iterations = 0;               // sub-steps per Update; none: Update does nothing

    void AddVelocity(const Vec3& delta) { velocity += delta; }
    // One frame of `dt` seconds. The clamp holds the position but keeps the
    // velocity, so a spring pushed into a clamp stays there until the
    // restoring force turns it round.
    void Update(float dt);
};
