#pragma once
// Base of every collider. A collider belongs to the nearest Rigidbody on its
// object or an ancestor (several colliders under one body make a compound);
// without one it is static and follows its transform when that changes. Its
// collision layer is its object's Layer(). Shapes are sized by the object's
// world scale. Triggers take part in no collision response; they report
// OnTriggerEnter/Stay/Exit to the components of both objects when a collider
// with a Rigidbody (on either side) overlaps them.
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsHandle.h"

class Rigidbody;

// Whether a query reports triggers.
enum class QueryTriggerInteraction { Ignore, Collide };

// Surface response of a collider; a contact uses the product of the two frictions.
struct PhysicMaterial {
    float friction = 0.6f;    // Coulomb coefficient
    float bounciness = 0.0f;  // 0 no bounce .. 1 elastic
    static void DeclareFields(FieldTable<PhysicMaterial>& f) {
        f.Add("friction", &PhysicMaterial::friction).Add("bounciness", &PhysicMaterial::bounciness);
    }
};

class Collider : public Component {
    FRONTLINE_COMPONENT(Collider, Component)
public:
    bool isTrigger = false;
    Vec3 center{0, 0, 0};  // local offset of the shape (scaled with the object)
    PhysicMaterial material;

    // The body this collider moves with, or null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    // World-space bounding box of the shape as the physics world has it.
    math::Bounds Bounds() const;
    // Appends the shape's surface as world-space triangles, wound counter-clockwise
    // seen from outside (normals point away from the solid). Navigation builds
    // its mesh from these.
    virtual void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

    static void DeclareFields(FieldTable<Collider>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The shape's properties changed (size, radius...): rebuild it at the next physics sync.
    void MarkShapeChanged();

private:
    friend class PhysicsWorld;
    PhysicsHandle handle_;
};
