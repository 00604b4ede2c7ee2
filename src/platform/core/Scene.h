#pragma once
// A loaded scene: owns its objects (in creation order), the per-hook call lists
// and its systems. One scene is active at a time (Scene::Active()); the
// SceneManager replaces it on a load and carries persistent objects across.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneSystem.h"

class Scene {
public:
    explicit Scene(std::string name = "scene", int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene game code acts on (set by the SceneManager, or by tests).
    static Scene* Active() { return active_; }
    static void SetActive(Scene* scene) { active_ = scene; }

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

    // A new, active, empty object (under `parent` when given).
    Object& CreateObject(std::string name, Object* parent = nullptr);
    // Copies a template (a prototype tree) into this scene. References inside the
    // template point at the copy's own objects and components. The copy is placed
    // at `position`/`rotation` when given, else at the template's own pose.
    Object& Instantiate(const Object& prototype, Object* parent = nullptr);
    Object& Instantiate(const Object& prototype, const Vec3& position, const Quat& rotation,
                        Object* parent = nullptr);
    // Copies several root templates as one: references between them point at the
    // copies. Used to build a scene from its file.
    std::vector<Object*> InstantiateAll(const std::vector<const Object*>& prototypes);

    // Deferred: the object (with its subtree) or component goes at the end of the frame.
    void Destroy(Object& object);
    void Destroy(Component& component);
    // Gone now: OnDisable and OnDestroy run before this returns.
    void DestroyImmediate(Object& object);

    void DontDestroyOnLoad(Object& object);

    // Active objects only, in creation order.
    Object* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Object>>& Objects() const { return objects_; }
    std::vector<Object*> RootObjects() const;
    size_t ObjectCount() const { return objects_.size(); }

    template <class T>
    T& System();
    const std::vector<SceneSystem*>& Systems() const { return systemList_; }
    template <class T>
    T* FindSystem() const;

    // Frame steps (the engine calls these in order; see Engine::Step).
    void RunStarts();
    void RunUpdate();
    void RunFixedUpdate();
    void RunLateUpdate();
    void FlushDestroyed();
    bool HasPendingDestroys() const { return !pendingDestroy_.empty(); }

    // Used by the SceneManager to move persistent objects into the next scene.
    std::vector<std::unique_ptr<Object>> TakePersistentObjects();
    void AdoptObjects(std::vector<std::unique_ptr<Object>> objects);

private:
    friend class Object;
    friend class Component;

    struct CallList {
        std::vector<Component*> items;
        bool hasHoles = false;
        void Compact();
    };

    Object& AddObject(std::unique_ptr<Object> object, Object* parent);
    static Object& AdoptCopy(void* context, std::unique_ptr<Object> fresh, Object* parent);
    Object& InstantiateAt(const Object& prototype, Object* parent, const Vec3* position,
                          const Quat* rotation);
    void Register(Object& object);
    void Activate(Object& root);  // Awake/OnEnable for a new subtree
    void ComponentAwake(Component& c);
    void ComponentEnableChanged(Component& c);
    void QueueStart(Component& c);
    void List(Component& c);
    void Unlist(Component& c);
    void DestroyNow(Object& object);
    void DestroyComponentNow(Component& c);
    void RemoveObjectRecord(Object& object);

    static inline Scene* active_ = nullptr;

    std::string name_;
    int buildIndex_;
    std::string path_;
    std::vector<std::unique_ptr<Object>> objects_;  // creation order; no holes outside a flush
    std::vector<Component*> pendingStarts_;
    CallList update_, fixedUpdate_, lateUpdate_;
    std::vector<Ref<Object>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemList_;
    std::unordered_map<std::type_index, SceneSystem*> systemByType_;
};

template <class T>
T* Scene::FindObjectOfType() const {
    for (const auto& o : objects_)
        if (o->ActiveInHierarchy())
            for (const auto& c : o->Components())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_)
        if (includeInactive || o->ActiveInHierarchy())
            for (const auto& c : o->Components())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T& Scene::System() {
    if (T* existing = FindSystem<T>()) return *existing;
    auto system = std::make_unique<T>();
    T* raw = system.get();
    raw->scene = this;
    systems_.push_back(std::move(system));
    systemList_.push_back(raw);
    systemByType_[std::type_index(typeid(T))] = raw;
    return *raw;
}

template <class T>
T* Scene::FindSystem() const {
    auto it = systemByType_.find(std::type_index(typeid(T)));
    return it == systemByType_.end() ? nullptr : static_cast<T*>(it->second);
}
