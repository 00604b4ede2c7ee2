#pragma once
// Internal: the settings every physics world shares — which layers collide and
// the gravity. Physics exposes them to game code.
#include <array>
#include <cstdint>

#include "platform/core/Math.h"

class LayerMatrix {
public:
    static bool Collides(int a, int b) { return (Rows()[Index(a)] >> Index(b)) & 1u; }
    static void Set(int a, int b, bool collide);
    static int Mask(int layer) { return static_cast<int>(Rows()[Index(layer)]); }
    static Vec3 Gravity() { return gravity_; }
    static void SetGravity(const Vec3& g) { gravity_ = g; }

private:
    static int Index(int layer) { return layer & 31; }
    static std::array<uint32_t, 32>& Rows();
    static inline Vec3 gravity_{0.0f, -9.81f, 0.0f};
};
