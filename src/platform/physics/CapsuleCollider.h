#pragma once
#include "platform/physics/Collider.h"

// A capsule along local axis `direction` (0 x, 1 y, 2 z): `height` is the full
// length including the two caps; shorter than 2 × radius gives a sphere.
class CapsuleCollider : public Collider {
    FRONTLINE_COMPONENT(CapsuleCollider, Collider)
public:
    float radius = 0.5f;  // m
    float height = 2.0f;  // m
    int direction = 1;

    void SetDimensions(float radius, float height);
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void DeclareFields(FieldTable<CapsuleCollider>& f);
};
