#pragma once
// A component's link to its record in the scene's physics world. Copying a
// component (Instantiate) gives the copy no link: it registers itself when it
// is enabled.
struct PhysicsHandle {
    void* record = nullptr;
    PhysicsHandle() = default;
    PhysicsHandle(const PhysicsHandle&) {}
    PhysicsHandle& operator=(const PhysicsHandle&) { return *this; }
};
