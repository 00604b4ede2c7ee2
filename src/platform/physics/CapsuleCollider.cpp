/*
 * Checks the capsule's declared fields, marks the shape as changed on resizing, and gives
 * navigation a cylinder in world space that encloses the scaled capsule.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include "platform/physics/PrimitiveMesh.h"
#include "platform/terrain/CheckedField.h"

void CapsuleCollider::DeclareFields(FieldTable<CapsuleCollider>& f) {
    AddCheckedField(
        f, "radius", &CapsuleCollider::radius, [](float v) { return v > 0.0f; }, "must be above 0 m");
    AddCheckedField(
        f, "height", &CapsuleCollider::height, [](float v) { return v >= 0.0f; }, "must be 0 m or more");
    AddCheckedField(
        f, "direction", &CapsuleCollider::direction, [](int v) { return v >= 0 && v <= 2; },
        "must be 0 (x), 1 (y) or 2 (z)");
}

void CapsuleCollider::SetDimensions(float r, float h) {
    radius = r;
    height = h;
    MarkShapeChanged();
}

void CapsuleCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    // For navigation a capsule is its bounding cylinder.
    Vec3 s = glm::abs(transform().LossyScale());
    // Code can set the public direction without the field check, and an index outside 0 to 2 would
    // read past the scale vector.
    int axis = std::clamp(direction, 0, 2);
    float across = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    // With radius 0.5, height 2, direction 1 and scale (1, 3, 2), across is 2, r is 1 and len is
    // 6.
    float r = radius * across, len = std::max(height * s[axis], 2.0f * r);
    Quat toAxis = axis == 1
                      ? math::IDENTITY
                      : (axis == 0 ? math::AngleAxis(-90, math::FORWARD) : math::AngleAxis(90, math::RIGHT));
    Mat4 m = math::Compose(transform().TransformPoint(center), transform().Rotation() * toAxis,
                           Vec3(2.0f * r, 0.5f * len, 2.0f * r));
    PrimitiveMesh::AppendTransformed("cylinder", m, vertices, indices);
}
