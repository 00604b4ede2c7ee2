#pragma once
// The record a cast fills in. Pointers are valid until the end of the frame
// (destruction is deferred); keep a Ref to hold on to them.
#include "platform/core/Math.h"

class Collider;
class Rigidbody;
class Object;

struct RaycastHit {
    Vec3 point{0, 0, 0};   // world point of contact
    Vec3 normal{0, 1, 0};  // world surface normal there, facing the cast
    float distance = 0;    // m along the cast from its origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, null when static
    Object* object = nullptr;        // the collider's object
};
