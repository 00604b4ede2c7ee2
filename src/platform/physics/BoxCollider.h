#pragma once
#include "platform/physics/Collider.h"

// A box of `size` (local metres, times the object's scale) around `center`.
class BoxCollider : public Collider {
    FRONTLINE_COMPONENT(BoxCollider, Collider)
public:
    Vec3 size{1, 1, 1};

    void SetSize(const Vec3& s);
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

    static void DeclareFields(FieldTable<BoxCollider>& f);
};
