#include "platform/core/Object.h"

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

Object::Object(std::string name_) : name(std::move(name_)), transform_(*this) {}

Object::~Object() = default;

void Object::SetLayer(int layer) { layer_ = layer; }

void Object::SetLayerRecursively(int layer) {
    layer_ = layer;
    for (Transform* child : transform_.Children()) child->object().SetLayerRecursively(layer);
}

Component* Object::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = this;
    components_.push_back(std::move(component));
    if (scene_) scene_->ComponentAwake(*c);
    return c;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void Object::OnParentChanged() { RefreshActiveInHierarchy(); }

void Object::RefreshActiveInHierarchy() {
    Transform* parent = transform_.Parent();
    bool now = activeSelf_ && (!parent || parent->object().activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (scene_) {
        // Components may add or remove siblings in their hooks; walk by index.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (now) scene_->ComponentAwake(c);
            scene_->ComponentEnableChanged(c);
        }
    }
    auto children = transform_.Children();  // a hook may reparent
    for (Transform* child : children) child->object().RefreshActiveInHierarchy();
}
