#pragma once
// Triangles of the unit primitives the renderer draws, for colliders and
// navigation: "box" (1 m cube), "sphere" (1 m across), "capsule" and
// "cylinder" (1 m wide, 2 m tall along y), "plane" (1 m square at y = 0,
// facing up), all centred on the origin. Triangles are wound so that
// cross(v1 − v0, v2 − v0) points out of the solid (up for the plane).
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

class PrimitiveMesh {
public:
    static constexpr int ROUND_SEGMENTS = 16;  // around the round primitives

    // False (and nothing appended) for an unknown name.
    static bool Append(std::string_view name, std::vector<Vec3>& vertices, std::vector<int>& indices);
    static bool IsPrimitive(std::string_view name);
    // The primitive transformed by `m` (false for an unknown name).
    static bool AppendTransformed(std::string_view name, const Mat4& m, std::vector<Vec3>& vertices,
                                  std::vector<int>& indices);
    // A box of half extents `h` posed by `m`, appended to a triangle list.
    static void AppendBox(const Mat4& m, const Vec3& h, std::vector<Vec3>& vertices,
                          std::vector<int>& indices);
};
