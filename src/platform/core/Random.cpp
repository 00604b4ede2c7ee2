/*
 * Draws all numbers from one global generator state, so the order of calls decides what each
 * caller gets. Seed restarts the sequence, Save and Restore move it, and the other draws are built
 * on NextPcg.
 */
#include "platform/core/Random.h"

namespace {
// PCG32 (O'Neill): small, fast and identical on every platform, unlike the
// standard library's distributions.
uint64_t pcgState = 0x853c49e6748fea9bULL;
uint64_t pcgInc = 0xda3e39cb94b95bdbULL;
uint64_t seedValue = 0;

uint32_t NextPcg() {
    uint64_t old = pcgState;
    pcgState = old * 6364136223846793005ULL + pcgInc;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Masking with 31 turns a rotation of 0 into a left shift of 0; a shift by 32 would be
    // undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}
}  // namespace

void Random::Seed(uint64_t seed) {
    seedValue = seed;
    pcgState = 0;
    // The increment must be odd for the generator to run its full period: seed 3 gives 7.
    pcgInc = (seed << 1u) | 1u;
    NextPcg();
    pcgState += 0x853c49e6748fea9bULL ^ seed;
    NextPcg();
}

// The value last given to Seed; Restore leaves it unchanged.
uint64_t Random::CurrentSeed() {
    return seedValue;
}
uint32_t Random::Next() {
    return NextPcg();
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps reaches both 0 and 1 exactly.
    return static_cast<float>(NextPcg() >> 8) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float a, float b) {
    return a + (b - a) * Value();
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    // With span 10 the limit is 4294967290, so the six draws from there up are thrown away and
    // each remainder has equally many sources.
    uint32_t r;
    do r = NextPcg();
    while (r >= limit);
    return a + static_cast<int>(r % span);
}

// Draws points in the cube until one falls in the sphere, so the count of numbers used varies.
Vec3 Random::InsideUnitSphere() {
    for (;;) {
        Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        Vec3 p = InsideUnitSphere();
        float sq = glm::dot(p, p);
        // Points nearer than 0.001 to the centre are redrawn, which keeps the division well away
        // from zero.
        if (sq > 1e-6f) return p / std::sqrt(sq);
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Quat Random::Rotation() {
    // Uniform rotation (Shoemake).
    float u1 = Value(), u2 = Value() * 2.0f * math::PI, u3 = Value() * 2.0f * math::PI;
    // The squares of s1 and s2 add up to 1, which gives the quaternion unit length up to rounding.
    float s1 = std::sqrt(1.0f - u1), s2 = std::sqrt(u1);
    return glm::normalize(Quat(s2 * std::cos(u3), s1 * std::sin(u2), s1 * std::cos(u2), s2 * std::sin(u3)));
}

Random::State Random::Save() {
    return {pcgState, pcgInc};
}
void Random::Restore(State s) {
    pcgState = s.state;
    pcgInc = s.inc;
}
