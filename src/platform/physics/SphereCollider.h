#pragma once
#include "platform/physics/Collider.h"

// A sphere of `radius` (times the largest axis of the object's scale).
class SphereCollider : public Collider {
    FRONTLINE_COMPONENT(SphereCollider, Collider)
public:
    float radius = 0.5f;  // m

    void SetRadius(float r);
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void DeclareFields(FieldTable<SphereCollider>& f);
};
