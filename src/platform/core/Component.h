#pragma once
// Behaviour attached to an Object. The engine calls the hooks below; each
// component class states its type with FRONTLINE_COMPONENT(Class, Base) and,
// if it has content fields or named operations, a DeclareFields table.
//
// Life of a component:
//   Awake        once, when created on an active object (or when it first becomes active)
//   OnEnable     each time it becomes active and enabled
//   Start        once, before its first Update, if enabled
//   Update       every frame         ┐ only while active and enabled,
//   FixedUpdate  every physics step  │ and only for classes that
//   LateUpdate   after every Update  ┘ override them
//   OnDisable    each time it stops being active and enabled
//   OnDestroy    once, at the end of the frame Destroy was called in
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/ComponentType.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

struct Collision;
class Collider;

class Component : public Handled {
public:
    using Base = void;
    Component() = default;
    // A copy (from a template) keeps the authored state and gets a new identity.
    Component(const Component& other) : Handled(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    virtual const ComponentType& Type() const = 0;

    Object& object() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    Scene* GetScene() const { return object_ ? object_->GetScene() : nullptr; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }
    bool Started() const { return life_ >= Life::Started; }

    // Delayed calls of this component's own operations by name.
    void Invoke(std::string_view operation, float delay);
    void InvokeRepeating(std::string_view operation, float delay, float period);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view operation) const;

    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const {
        return object_->GetComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return object_->GetComponentInChildren<T>(includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        return object_->GetComponentInParent<T>();
    }

    // Collision notifications from the physics step (delivered after the step).
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Object;
    friend class Scene;
    friend class Scheduler;
    friend struct ComponentType;

    enum class Life : uint8_t { Created, Awoken, Started, Destroyed };

    Object* object_ = nullptr;
    std::vector<uint32_t> invokeIds_;  // scheduler records owned by this component
    std::vector<uint32_t> routineIds_;
    Life life_ = Life::Created;
    bool enabled_ = true;
    bool enableInEffect_ = false;  // OnEnable ran and OnDisable has not
    bool startQueued_ = false;
    bool destroyRequested_ = false;
    int32_t listIndex_[3] = {-1, -1, -1};  // slots in the scene's Update/FixedUpdate/LateUpdate lists
};

// ---- templates that need Component complete --------------------------------

template <class T>
ComponentType ComponentType::Make(const char* name) {
    ComponentType t;
    t.name = name;
    if constexpr (!std::is_same_v<typename T::Base, Component>) t.base = &T::Base::StaticType();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        t.create = []() -> Component* { return new T(); };
    if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>)
        t.clone = [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
    if constexpr (HasFieldTable<T>) t.fields = &FieldTable<T>::Get();
    t.self = [](Component* c) -> void* { return static_cast<T*>(c); };
    t.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    t.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    return t;
}

template <class T>
T* Object::AddComponent() {
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
}

template <class T>
T* Object::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void Object::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children())
        if (T* t = child->object().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void Object::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* child : transform_.Children())
        child->object().GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (T* c = t->object().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
bool FieldTraits<Ref<T>>::Read(const ContentValue& v, Ref<T>& out, ReadContext& ctx) {
    Handled* h = nullptr;
    bool ok;
    if constexpr (std::is_same_v<T, Object>) {
        ok = fields_detail::ReadRef(
            v, h, [](Object& o) -> Handled* { return &o; }, "object", ctx);
    } else {
        ok = fields_detail::ReadRef(
            v, h, [](Object& o) -> Handled* { return o.GetComponent<T>(); }, T::StaticType().name.c_str(),
            ctx);
    }
    if (ok) out = Ref<T>(static_cast<T*>(h));
    return ok;
}
