#pragma once
// A per-scene service beside the objects: the physics world, the navigation
// mesh and crowd. Systems are created on first use (Scene::System<T>()) and
// stepped by the engine at fixed points of the frame; they die with the scene.
class Scene;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void Update() {}      // after every component's Update
    virtual void FixedStep() {}   // after every component's FixedUpdate, once per physics step
    virtual void LateUpdate() {}  // after every component's LateUpdate
    // Called after an object's components were destroyed, before the object is freed.
    virtual void OnObjectDestroyed(class Object&) {}
    Scene* scene = nullptr;
};
