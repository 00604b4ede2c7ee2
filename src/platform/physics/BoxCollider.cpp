/*
 * Turns the box into world-space triangles and marks the shape as changed when SetSize resizes it.
 */
#include "platform/physics/BoxCollider.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/PrimitiveMesh.h"

void BoxCollider::DeclareFields(FieldTable<BoxCollider>& f) {
    f.Add("size", &BoxCollider::size);
}

void BoxCollider::SetSize(const Vec3& s) {
    size = s;
    MarkShapeChanged();
}

void BoxCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    Mat4 m = glm::translate(transform().LocalToWorld(), center);
    // A negative size counts as its absolute value: (2, -4, 1) gives half extents (1, 2, 0.5).
    PrimitiveMesh::AppendBox(m, glm::abs(size) * 0.5f, vertices, indices);
}
