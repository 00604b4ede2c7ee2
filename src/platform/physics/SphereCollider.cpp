/*
 * Checks and updates the radius of a sphere, and gives its triangles by placing the "sphere" mesh
 * with one matrix.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include "platform/physics/PrimitiveMesh.h"
#include "platform/terrain/CheckedField.h"

void SphereCollider::DeclareFields(FieldTable<SphereCollider>& f) {
    AddCheckedField(
        f, "radius", &SphereCollider::radius, [](float v) { return v > 0.0f; }, "must be above 0 m");
}

void SphereCollider::SetRadius(float r) {
    radius = r;
    MarkShapeChanged();
}

void SphereCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    Vec3 s = glm::abs(transform().LossyScale());
    // World diameter from the largest absolute scale: radius 0.5 at scale (1, -3, 2) gives 2 × 0.5
    // × 3 = 3 m.
    float d = 2.0f * radius * std::max({s.x, s.y, s.z});
    Mat4 m = math::Compose(transform().TransformPoint(center), transform().Rotation(), Vec3(d));
    PrimitiveMesh::AppendTransformed("sphere", m, vertices, indices);
}
