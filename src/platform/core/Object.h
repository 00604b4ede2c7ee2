#pragma once
// A scene object: a name, an active flag, a collision layer, a Transform and
// the components that give it behaviour. Objects belong to a Scene (or, for
// templates, to no scene: such prototypes are never updated and are only copied
// by Instantiate). The scene owns them; everyone else holds a Ref<Object>.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

class Component;
class Scene;

class Object final : public Handled {
public:
    explicit Object(std::string name = "Object");
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag;  // free label content gives an object ("Piercable")

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Collision layer 0..31 (see the game's layer table).
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    // Sets the layer of this object and every descendant.
    void SetLayerRecursively(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Scene* GetScene() const { return scene_; }
    bool IsPrototype() const { return scene_ == nullptr; }
    // Destroy() was called; the object goes at the end of the frame.
    bool IsDestroying() const { return destroying_; }
    // Survives scene loads (only meaningful on root objects).
    bool IsPersistent() const { return persistent_; }

    // Adds a component of type T; in a live scene it is created (Awake) at once
    // and starts before its next frame.
    template <class T>
    T* AddComponent();
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // Depth first from this object, inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Copies the tree under `source` (objects, then their components). `adopt` takes
    // each new object and its new parent; `remap` learns every source → copy pair.
    // References are not re-pointed here: call RemapTree once all trees are copied.
    using Adopt = Object& (*)(void* context, std::unique_ptr<Object> fresh, Object* parent);
    static Object& CopyTree(const Object& source, Object* parent, Adopt adopt, void* context,
                            class TreeRemap& remap);

private:
    friend class Scene;
    friend class Transform;
    void OnParentChanged();
    void RefreshActiveInHierarchy();
    void OnComponentAdded(Component& component);

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool persistent_ = false;
    size_t sceneIndex_ = 0;  // position in the scene's object list
};
