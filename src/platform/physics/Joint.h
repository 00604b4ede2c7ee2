#pragma once
// Base of the joints: links the Rigidbody on this object to `connectedBody`
// (or to the world when none). The joint frame sits at `anchor` (local to this
// object) with its x axis along `axis` and its y axis along `secondaryAxis`
// (made perpendicular); z completes it. The frame is fixed on both bodies when
// the joint is created (on enable), so angles count from the pose at that time.
// Destroying or disabling the joint frees the bodies.
#include "platform/core/Component.h"
#include "platform/physics/PhysicsHandle.h"

class Rigidbody;

class Joint : public Component {
    FRONTLINE_COMPONENT(Joint, Component)
public:
    Ref<Rigidbody> connectedBody;
    Vec3 anchor{0, 0, 0};          // local to this object, m
    Vec3 axis{1, 0, 0};            // local
    Vec3 secondaryAxis{0, 1, 0};   // local
    bool enableCollision = false;  // whether the two linked bodies still collide

    Rigidbody* body() const;  // the Rigidbody on this object

    static void DeclareFields(FieldTable<Joint>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Settings changed that need the constraint rebuilt (motions, frames).
    void MarkChanged();

private:
    friend class PhysicsWorld;
    PhysicsHandle handle_;
};
