#pragma once
// Tiny scenes for the physics tests: boxes, spheres and bodies made in code.
#include "TestEngine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

class PhysicsTest : public EngineTest {
protected:
    // A static box of `size` centred at `position` on `layer`.
    Object& StaticBox(const Vec3& position, const Vec3& size, int layer = 0, const char* name = "Box") {
        Object& o = scene().CreateObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    // A flat ground slab whose top is at y = 0.
    Object& Ground(float size = 100.0f) { return StaticBox({0, -0.5f, 0}, {size, 1, size}, 0, "Ground"); }
    // A dynamic body with one box collider.
    Rigidbody& BodyBox(const Vec3& position, const Vec3& size, float mass = 1.0f, const char* name = "Body") {
        Object& o = scene().CreateObject(name);
        o.transform().SetPosition(position);
        o.AddComponent<BoxCollider>()->SetSize(size);
        Rigidbody* rb = o.AddComponent<Rigidbody>();
        rb->mass = mass;
        return *rb;
    }
};
