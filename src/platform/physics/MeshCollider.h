#pragma once
// A collider from a triangle mesh: one of the unit primitives the renderer
// draws ("box", "sphere", "capsule", "cylinder", "plane"; sized by the object's
// scale) or vertices set in code. `convex` wraps the points in their hull,
// which a moving body needs: a non-convex mesh under a non-kinematic Rigidbody
// is treated as convex (with a warning).
#include <string>

#include "platform/physics/Collider.h"

class MeshCollider : public Collider {
    FRONTLINE_COMPONENT(MeshCollider, Collider)
public:
    std::string mesh = "box";
    bool convex = false;

    // Replaces the mesh with local-space triangles (indices in threes).
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
    const std::vector<Vec3>& Vertices() const;
    const std::vector<int>& Indices() const;
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void DeclareFields(FieldTable<MeshCollider>& f);

private:
    void LoadPrimitive() const;
    mutable std::vector<Vec3> vertices_;
    mutable std::vector<int> indices_;
    mutable std::string loaded_;  // the primitive the vertices came from
    bool custom_ = false;
};
