#include "platform/physics/PrimitiveMesh.h"

#include <cmath>

namespace {

void Quad(std::vector<int>& idx, int a, int b, int c, int d) {
    // a-b-c-d around the face, seen so that the face's normal is cross(b − a, d − a).
    idx.insert(idx.end(), {a, b, d, b, c, d});
}

// A ring-swept solid along y: rings of (radius, y) from bottom to top, closed
// by fans to a pole point at `bottom` and `top`.
void Lathe(const std::vector<Vec2>& profile, float bottom, float top, std::vector<Vec3>& v,
           std::vector<int>& idx) {
    const int n = PrimitiveMesh::ROUND_SEGMENTS;
    int base = static_cast<int>(v.size());
    v.emplace_back(0, bottom, 0);
    for (const Vec2& p : profile)
        for (int i = 0; i < n; ++i) {
            float a = 2.0f * math::PI * i / n;
            v.emplace_back(std::sin(a) * p.x, p.y, std::cos(a) * p.x);
        }
    int topPole = static_cast<int>(v.size());
    v.emplace_back(0, top, 0);
    auto ring = [&](size_t r, int i) { return base + 1 + static_cast<int>(r) * n + (i % n); };
    for (int i = 0; i < n; ++i) idx.insert(idx.end(), {base, ring(0, i + 1), ring(0, i)});
    for (size_t r = 0; r + 1 < profile.size(); ++r)
        for (int i = 0; i < n; ++i) Quad(idx, ring(r, i), ring(r, i + 1), ring(r + 1, i + 1), ring(r + 1, i));
    size_t last = profile.size() - 1;
    for (int i = 0; i < n; ++i) idx.insert(idx.end(), {topPole, ring(last, i), ring(last, i + 1)});
}

}  // namespace

bool PrimitiveMesh::IsPrimitive(std::string_view name) {
    return name == "box" || name == "sphere" || name == "capsule" || name == "cylinder" || name == "plane";
}

void PrimitiveMesh::AppendBox(const Mat4& m, const Vec3& h, std::vector<Vec3>& v, std::vector<int>& idx) {
    int b = static_cast<int>(v.size());
    for (int i = 0; i < 8; ++i) {
        Vec3 c((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        v.push_back(Vec3(m * Vec4(c, 1.0f)));
    }
    // Corner i has x from bit 0, y from bit 1, z from bit 2.
    Quad(idx, b + 0, b + 4, b + 6, b + 2);  // -x
    Quad(idx, b + 1, b + 3, b + 7, b + 5);  // +x
    Quad(idx, b + 0, b + 1, b + 5, b + 4);  // -y
    Quad(idx, b + 2, b + 6, b + 7, b + 3);  // +y
    Quad(idx, b + 0, b + 2, b + 3, b + 1);  // -z
    Quad(idx, b + 4, b + 5, b + 7, b + 6);  // +z
}

bool PrimitiveMesh::Append(std::string_view name, std::vector<Vec3>& v, std::vector<int>& idx) {
    if (name == "box") {
        AppendBox(Mat4(1.0f), Vec3(0.5f), v, idx);
    } else if (name == "plane") {
        int b = static_cast<int>(v.size());
        v.insert(v.end(), {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}});
        Quad(idx, b + 0, b + 3, b + 2, b + 1);
    } else if (name == "cylinder") {
        Lathe({{0.5f, -1.0f}, {0.5f, 1.0f}}, -1.0f, 1.0f, v, idx);
    } else if (name == "sphere" || name == "capsule") {
        const float r = 0.5f, half = name == "capsule" ? 0.5f : 0.0f;
        const int steps = 4;  // rings per quarter circle
        std::vector<Vec2> profile;
        for (int i = 1; i <= steps; ++i) {  // lower cap, up to the equator
            float a = -0.5f * math::PI + 0.5f * math::PI * i / steps;
            profile.emplace_back(r * std::cos(a), -half + r * std::sin(a));
        }
        for (int i = half > 0.0f ? 0 : 1; i < steps; ++i) {  // upper cap
            float a = 0.5f * math::PI * i / steps;
            profile.emplace_back(r * std::cos(a), half + r * std::sin(a));
        }
        Lathe(profile, -half - r, half + r, v, idx);
    } else {
        return false;
    }
    return true;
}

bool PrimitiveMesh::AppendTransformed(std::string_view name, const Mat4& m, std::vector<Vec3>& v,
                                      std::vector<int>& idx) {
    size_t first = v.size();
    if (!Append(name, v, idx)) return false;
    for (size_t i = first; i < v.size(); ++i) v[i] = Vec3(m * Vec4(v[i], 1.0f));
    return true;
}
