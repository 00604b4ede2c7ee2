/*
 * Holds prototype trees and hands out their roots by name. Get answers from the cache or calls the
 * loader, which may call Get again for nested templates; loading_ records that chain and stops
 * cycles and runaway depth. Prototypes are filled through Create, or through CopyIn, which takes
 * in a copied tree by way of Adopt.
 */
#include "platform/core/TemplateLibrary.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/TreeRemap.h"

Object& Prototype::Create(std::string name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(std::move(name)));
    Object& o = *objects_.back();
    if (parent) o.transform().SetParent(&parent->transform(), false);
    return o;
}

Object& Prototype::Adopt(void* context, std::unique_ptr<Object> fresh, Object* parent) {
    auto* self = static_cast<Prototype*>(context);
    self->objects_.push_back(std::move(fresh));
    Object& o = *self->objects_.back();
    if (parent) o.transform().SetParent(&parent->transform(), false);
    return o;
}

Object& Prototype::CopyIn(const Object& source, Object* parent) {
    TreeRemap remap;
    Object& root = Object::CopyTree(source, parent, &Prototype::Adopt, this, remap);
    // Runs once the whole tree is copied, because a reference may point at an object copied later
    // than its holder.
    remap.Apply();
    return root;
}

TemplateLibrary::TemplateLibrary() = default;
TemplateLibrary::~TemplateLibrary() = default;

// The pointer holds until Add replaces the name or Clear runs. Error() is not cleared on success,
// so read it only after a null.
const Object* TemplateLibrary::Get(const std::string& name) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return &it->second->Root();
    // If a loads b and b asks for a, loading_ is [a, b] and the second request for a stops here.
    if (std::find(loading_.begin(), loading_.end(), name) != loading_.end()) {
        error_ = "template \"" + name + "\" includes itself";
        return nullptr;
    }
    if (!loader_) {
        error_ = "unknown template \"" + name + "\"";
        return nullptr;
    }
    // Each nested load is a few frames deeper on the stack.
    if (loading_.size() >= MAX_NESTING) {
        error_ = "templates include each other more than " + std::to_string(MAX_NESTING) + " deep (at \"" +
                 name + "\")";
        return nullptr;
    }
    loading_.push_back(name);
    std::string error;
    std::unique_ptr<Prototype> loaded = loader_(name, error);
    loading_.pop_back();
    // Failures are not cached, so the next Get for this name calls the loader again.
    if (!loaded || loaded->Empty()) {
        error_ = error.empty() ? "unknown template \"" + name + "\"" : error;
        return nullptr;
    }
    Object* root = &loaded->Root();
    templates_[name] = std::move(loaded);
    return root;
}

void TemplateLibrary::Add(const std::string& name, std::unique_ptr<Prototype> prototype) {
    templates_[name] = std::move(prototype);
}

void TemplateLibrary::Clear() {
    templates_.clear();
}
