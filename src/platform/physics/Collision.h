#pragma once
// What OnCollisionEnter/Stay/Exit receive. Pointers are valid during the call
// (the notification runs after the physics step, before anything is freed);
// keep a Ref to hold on to them.
#include <vector>

#include "platform/core/Math.h"

class Collider;
class Rigidbody;
class Object;

struct ContactPoint {
    Vec3 point{0, 0, 0};   // world
    Vec3 normal{0, 1, 0};  // world, pointing from the other collider toward this one
    float separation = 0;  // m, negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body; null when it is static
    Object* object = nullptr;        // the other collider's object
    // Velocity of the other side minus this side at the first contact, taken
    // before the step resolved the contact (so an impact reads its full speed).
    Vec3 relativeVelocity{0, 0, 0};
    Vec3 impulse{0, 0, 0};  // N·s, total the solver applied to this side in the step
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};
