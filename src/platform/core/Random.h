#pragma once
// The one seeded random engine behind every gameplay draw. A run with the same
// seed and the same inputs draws the same numbers, which is what makes headless
// matches reproducible; nothing else in the game may call rand() or a clock.
#include <cstdint>

#include "platform/core/Math.h"

class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();

    // Uniform in [a, b], both ends included.
    static float Range(float a, float b);
    // Uniform in [a, b); answers a when b <= a.
    static int Range(int a, int b);
    // Uniform in [0, 1].
    static float Value();
    static Vec3 InsideUnitSphere();
    static Vec3 OnUnitSphere();
    static Vec2 InsideUnitCircle();
    static Quat Rotation();

    // Raw 32 random bits (for hashing-like uses such as shuffles).
    static uint32_t Next();

    // Whole-engine state, to save and restore around work that must not disturb
    // the gameplay sequence.
    struct State {
        uint64_t state, inc;
    };
    static State Save();
    static void Restore(State s);
};
