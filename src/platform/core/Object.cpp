/*
 * Keeps an object's activity in step with its parents and copies whole object trees. SetActive and
 * a change of parent both end in RefreshActiveInHierarchy, which hands the components to the scene
 * for their hooks and then goes down to the children. CopyTree only builds and records the copies;
 * TreeRemap::Apply has to follow once the trees are copied, to re-point the references the copied
 * components hold.
 */
#include "platform/core/Object.h"

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/TreeRemap.h"

#include <cassert>

Object::Object(std::string name_) : name(std::move(name_)), transform_(*this) {}

Object::~Object() = default;

void Object::SetLayer(int layer) {
    layer_ = layer;
}

void Object::SetLayerRecursively(int layer) {
    layer_ = layer;
    for (Transform* child : transform_.Children()) child->object().SetLayerRecursively(layer);
}

Component* Object::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = this;
    components_.push_back(std::move(component));
    // Without a scene, as in a prototype, the component is only attached and no Awake runs.
    if (scene_) scene_->ComponentAwake(*c);
    return c;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void Object::OnParentChanged() {
    RefreshActiveInHierarchy();
}

void Object::RefreshActiveInHierarchy() {
    Transform* parent = transform_.Parent();
    bool now = activeSelf_ && (!parent || parent->object().activeInHierarchy_);
    // A child's state depends on this flag and its own, so an unchanged result ends the walk here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (scene_) {
        // Components may add or remove siblings in their hooks; walk by index.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            // Passes over components that were awoken before; the next call is what enables those.
            if (now) scene_->ComponentAwake(c);
            scene_->ComponentEnableChanged(c);
        }
    }
    auto children = transform_.Children();  // a hook may reparent
    for (Transform* child : children) child->object().RefreshActiveInHierarchy();
}

Object& Object::CopyTree(const Object& source, Object* parent, Adopt adopt, void* context, TreeRemap& remap) {
    auto fresh = std::make_unique<Object>(source.name);
    fresh->tag = source.tag;
    fresh->layer_ = source.layer_;
    fresh->activeSelf_ = source.activeSelf_;
    fresh->transform_.localPosition_ = source.transform_.localPosition_;
    fresh->transform_.localRotation_ = source.transform_.localRotation_;
    fresh->transform_.localScale_ = source.transform_.localScale_;
    // Adopted before its children are copied, because they are given o as their parent.
    Object& o = adopt(context, std::move(fresh), parent);
    remap.Add(const_cast<Object*>(&source), &o);
    for (const auto& c : source.components_) {
        const ComponentType& type = c->Type();
        assert(type.clone && "Instantiate: this component class cannot be copied");
        Component* copy = type.clone(*c);
        copy->object_ = &o;
        o.components_.emplace_back(copy);
        remap.Add(c.get(), copy);
        remap.AddComponent(copy);
    }
    for (Transform* child : source.transform_.children_) CopyTree(child->object(), &o, adopt, context, remap);
    return o;
}

// Runs after copying because a field may name an object that was copied later than its owner.
void TreeRemap::Apply() const {
    for (Component* c : copies_) c->Type().RemapFields(*c, *this);
}
