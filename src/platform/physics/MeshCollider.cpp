/*
 * Supplies triangles either from a named primitive, loaded when first read, or from arrays set in
 * code. The accessors call LoadPrimitive first, so a changed `mesh` name is picked up at the next
 * read.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/physics/PrimitiveMesh.h"
#include "platform/terrain/CheckedField.h"

void MeshCollider::DeclareFields(FieldTable<MeshCollider>& f) {
    AddCheckedField(
        f, "mesh", &MeshCollider::mesh, [](const std::string& v) { return PrimitiveMesh::IsPrimitive(v); },
        "must be a primitive mesh (\"box\", \"sphere\", \"capsule\", \"cylinder\" or \"plane\")");
    f.Add("convex", &MeshCollider::convex);
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Stops LoadPrimitive from replacing these arrays; from here on it ignores the `mesh` name.
    custom_ = true;
    MarkShapeChanged();
}

void MeshCollider::LoadPrimitive() const {
    if (custom_ || loaded_ == mesh) return;
    vertices_.clear();
    indices_.clear();
    PrimitiveMesh::Append(mesh, vertices_, indices_);
    loaded_ = mesh;
}

const std::vector<Vec3>& MeshCollider::Vertices() const {
    LoadPrimitive();
    return vertices_;
}

const std::vector<int>& MeshCollider::Indices() const {
    LoadPrimitive();
    return indices_;
}

void MeshCollider::AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    LoadPrimitive();
    const Mat4& m = transform().LocalToWorld();
    // Offsets the indices past the vertices already in the output, so several colliders can share
    // one list: after 8 vertices, local index 0 becomes 8.
    int base = static_cast<int>(vertices.size());
    for (const Vec3& v : vertices_) vertices.push_back(Vec3(m * Vec4(v, 1.0f)));
    for (int i : indices_) indices.push_back(base + i);
}
