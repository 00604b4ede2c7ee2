/*
 * Owns the objects of a scene and drives their components from creation to destruction. New trees
 * are copied, posed, remapped and only then activated, which runs Awake and OnEnable and queues
 * Start. RunStarts later starts the queued components and puts them in the update lists that the
 * frame steps walk. Destroy only queues; FlushDestroyed does the work and closes the gaps. Hooks
 * can change the scene at nearly every step, so removal leaves null entries, walks go by index,
 * and Refs stand in for pointers to things a hook may destroy.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TreeRemap.h"

namespace {
// These values index Component::listIndex_ and must match the order of the lists arrays in List
// and Unlist.
enum ListKind { kUpdate = 0, kFixed = 1, kLate = 2 };

// Puts parents before their children; destruction walks the result backwards to get children
// first.
void CollectSubtree(Object& root, std::vector<Object*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().Children()) CollectSubtree(child->object(), out);
}
}  // namespace

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Everything goes now, children with their roots; hooks still see a whole scene.
    std::vector<Object*> roots = RootObjects();
    // The systems are still alive here because DestroyNow reports each object to them.
    for (Object* root : roots) DestroyNow(*root);
    objects_.clear();
    systemList_.clear();
    systemByType_.clear();
    systems_.clear();
    if (active_ == this) active_ = nullptr;
}

// Closes the gaps in order, so [A, null, C] becomes [A, C]. C's stored listIndex_ is then out of
// date until FlushDestroyed renumbers it.
void Scene::CallList::Compact() {
    if (!hasHoles) return;
    size_t w = 0;
    for (size_t r = 0; r < items.size(); ++r)
        if (items[r]) items[w++] = items[r];
    items.resize(w);
    hasHoles = false;
}

// ---- creation --------------------------------------------------------------

Object& Scene::AddObject(std::unique_ptr<Object> object, Object* parent) {
    Object& o = *object;
    o.scene_ = this;
    o.sceneIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    // The transforms are linked directly, without OnParentChanged, so the activity flag is worked
    // out below and no component hook runs yet.
    if (parent) {
        o.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&o.transform_);
        o.transform_.MarkDirty();
    }
    Transform* p = o.transform_.Parent();
    o.activeInHierarchy_ = o.activeSelf_ && (!p || p->object().activeInHierarchy_);
    return o;
}

Object& Scene::CreateObject(std::string name, Object* parent) {
    Object& o = AddObject(std::make_unique<Object>(std::move(name)), parent);
    return o;
}

Object& Scene::Instantiate(const Object& prototype, Object* parent) {
    return InstantiateAt(prototype, parent, nullptr, nullptr);
}

Object& Scene::Instantiate(const Object& prototype, const Vec3& position, const Quat& rotation,
                           Object* parent) {
    return InstantiateAt(prototype, parent, &position, &rotation);
}

// Adopt is a plain function pointer, so the scene travels through context.
Object& Scene::AdoptCopy(void* context, std::unique_ptr<Object> fresh, Object* parent) {
    return static_cast<Scene*>(context)->AddObject(std::move(fresh), parent);
}

// Position and rotation come as a pair: both set, or both null to keep the prototype's local pose.
Object& Scene::InstantiateAt(const Object& prototype, Object* parent, const Vec3* position,
                             const Quat* rotation) {
    TreeRemap remap;
    Object& root = Object::CopyTree(prototype, parent, &Scene::AdoptCopy, this, remap);
    // Awake must see the final pose.
    if (position) root.transform_.SetPositionAndRotation(*position, *rotation);
    // Must come before Activate, or Awake would see references that still lead into the prototype.
    remap.Apply();
    Activate(root);
    return root;
}

std::vector<Object*> Scene::InstantiateAll(const std::vector<const Object*>& prototypes) {
    // One remap shared by all the trees lets a reference from one prototype to another end up at
    // the matching copy.
    TreeRemap remap;
    std::vector<Object*> roots;
    for (const Object* p : prototypes)
        roots.push_back(&Object::CopyTree(*p, nullptr, &Scene::AdoptCopy, this, remap));
    remap.Apply();
    // An Awake in one tree may destroy another root, so each is looked up again before it is
    // activated.
    std::vector<Ref<Object>> refs(roots.begin(), roots.end());
    for (Ref<Object>& r : refs)
        if (Object* o = r.Get()) Activate(*o);
    return roots;
}

void Scene::Activate(Object& root) {
    // An inactive tree gets no hooks now; RefreshActiveInHierarchy wakes its components when it is
    // switched on.
    if (!root.activeInHierarchy_) return;
    std::vector<Object*> subtree;
    CollectSubtree(root, subtree);
    // Recompute activity top-down first: a copied child may be inactive.
    for (Object* o : subtree) {
        Transform* p = o->transform_.Parent();
        o->activeInHierarchy_ = o->activeSelf_ && (!p || p->object().activeInHierarchy_);
    }
    std::vector<Ref<Object>> refs(subtree.begin(), subtree.end());
    for (Ref<Object>& ref : refs) {
        Object* o = ref.Get();
        // Checked again for each object, since an earlier hook may have destroyed or deactivated
        // it.
        if (!o || !o->activeInHierarchy_) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            ComponentAwake(c);
            ComponentEnableChanged(c);
        }
    }
}

void Scene::ComponentAwake(Component& c) {
    if (c.life_ != Component::Life::Created || !c.object_->activeInHierarchy_) return;
    // Set before the hook, so that a nested call, such as from Awake toggling its own object,
    // cannot run Awake twice.
    c.life_ = Component::Life::Awoken;
    c.Awake();
    ComponentEnableChanged(c);
}

// Compares the wanted state with the one in effect and acts only on a difference, so repeated
// calls do nothing and OnEnable and OnDisable alternate.
void Scene::ComponentEnableChanged(Component& c) {
    if (c.life_ == Component::Life::Created || c.life_ == Component::Life::Destroyed) return;
    bool shouldBeOn = c.enabled_ && c.object_->activeInHierarchy_ && !c.destroyRequested_;
    if (shouldBeOn && !c.enableInEffect_) {
        c.enableInEffect_ = true;
        c.OnEnable();
        // A component that has already started is not queued again, so Start runs once however
        // often it is re-enabled.
        if (c.life_ == Component::Life::Awoken) QueueStart(c);
    } else if (!shouldBeOn && c.enableInEffect_) {
        c.enableInEffect_ = false;
        c.OnDisable();
        // Routines belong to an active object; an inactive one's stop.
        if (!c.object_->activeInHierarchy_) Engine::Current().scheduler.StopAll(c);
    }
}

void Scene::QueueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.push_back(&c);
}

// ---- frame steps -----------------------------------------------------------

void Scene::RunStarts() {
    // A Start may create components that queue their own; the loop goes on until none are left.
    while (!pendingStarts_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStarts_);
        for (Component* c : batch) {
            // Null marks a component that Unlist removed while it was waiting.
            if (!c) continue;
            c->startQueued_ = false;
            // A component disabled before its Start is dropped here; its next enable queues it
            // again.
            if (c->life_ != Component::Life::Awoken || !c->enableInEffect_) continue;
            c->life_ = Component::Life::Started;
            List(*c);
            c->Start();
        }
    }
}

void Scene::List(Component& c) {
    const ComponentType& type = c.Type();
    CallList* lists[3] = {&update_, &fixedUpdate_, &lateUpdate_};
    bool wanted[3] = {type.hasUpdate, type.hasFixedUpdate, type.hasLateUpdate};
    for (int k = 0; k < 3; ++k)
        if (wanted[k]) {
            // Remembers the position so that Unlist can clear the entry without a search.
            c.listIndex_[k] = static_cast<int32_t>(lists[k]->items.size());
            lists[k]->items.push_back(&c);
        }
}

void Scene::RunUpdate() {
    auto& items = update_.items;
    // The size is read on each pass, so entries added during the walk are reached too. Disabled
    // components stay listed and are skipped.
    for (size_t i = 0; i < items.size(); ++i)
        if (Component* c = items[i]; c && c->enableInEffect_) c->Update();
}

void Scene::RunFixedUpdate() {
    auto& items = fixedUpdate_.items;
    for (size_t i = 0; i < items.size(); ++i)
        if (Component* c = items[i]; c && c->enableInEffect_) c->FixedUpdate();
}

void Scene::RunLateUpdate() {
    auto& items = lateUpdate_.items;
    for (size_t i = 0; i < items.size(); ++i)
        if (Component* c = items[i]; c && c->enableInEffect_) c->LateUpdate();
}

// ---- destruction -----------------------------------------------------------

void Scene::Destroy(Object& object) {
    // The whole subtree is marked below, so a later call on a child of a doomed object also ends
    // here.
    if (object.destroying_) return;
    std::vector<Object*> subtree;
    CollectSubtree(object, subtree);
    for (Object* o : subtree) o->destroying_ = true;
    pendingDestroy_.emplace_back(&object);
}

void Scene::Destroy(Component& component) {
    if (component.destroyRequested_) return;
    // Runs no hook by itself: the component goes on being updated until the flush, unless
    // ComponentEnableChanged is called first and switches it off.
    component.destroyRequested_ = true;
    pendingComponentDestroy_.emplace_back(&component);
}

void Scene::DestroyImmediate(Object& object) {
    // Update list entries become null and stay so until FlushDestroyed, since a frame step may be
    // walking those lists now.
    DestroyNow(object);
    // Close the hole left in the object list.
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r)
        if (objects_[r]) {
            objects_[r]->sceneIndex_ = w;
            if (w != r) objects_[w] = std::move(objects_[r]);
            ++w;
        }
    objects_.resize(w);
}

void Scene::FlushDestroyed() {
    // OnDisable and OnDestroy may ask for more destruction, so batches are taken until both queues
    // stay empty.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(pendingComponentDestroy_);
        for (Ref<Component>& ref : components)
            if (Component* c = ref.Get()) DestroyComponentNow(*c);
        std::vector<Ref<Object>> objects;
        objects.swap(pendingDestroy_);
        for (Ref<Object>& ref : objects)
            if (Object* o = ref.Get()) DestroyNow(*o);
    }
    bool holes = false;
    for (const auto& o : objects_) holes |= !o;
    if (holes) {
        size_t w = 0;
        for (size_t r = 0; r < objects_.size(); ++r)
            if (objects_[r]) {
                objects_[r]->sceneIndex_ = w;
                if (w != r) objects_[w] = std::move(objects_[r]);
                ++w;
            }
        objects_.resize(w);
    }
    update_.Compact();
    fixedUpdate_.Compact();
    lateUpdate_.Compact();
    // Unlist trusts these positions; after [A, null, C] is compacted, C must go from 2 to 1.
    for (CallList* list : {&update_, &fixedUpdate_, &lateUpdate_}) {
        int kind = list == &update_ ? kUpdate : (list == &fixedUpdate_ ? kFixed : kLate);
        for (size_t i = 0; i < list->items.size(); ++i)
            list->items[i]->listIndex_[kind] = static_cast<int32_t>(i);
    }
}

void Scene::Unlist(Component& c) {
    CallList* lists[3] = {&update_, &fixedUpdate_, &lateUpdate_};
    for (int k = 0; k < 3; ++k)
        if (c.listIndex_[k] >= 0) {
            // Clearing instead of erasing keeps the other components' positions valid and does not
            // shift entries under a running walk.
            lists[k]->items[static_cast<size_t>(c.listIndex_[k])] = nullptr;
            lists[k]->hasHoles = true;
            c.listIndex_[k] = -1;
        }
    if (c.startQueued_) {
        std::replace(pendingStarts_.begin(), pendingStarts_.end(), &c, static_cast<Component*>(nullptr));
        c.startQueued_ = false;
    }
}

void Scene::DestroyComponentNow(Component& c) {
    if (c.enableInEffect_) {
        c.enableInEffect_ = false;
        c.OnDisable();
    }
    // A component that never awoke gets no OnDestroy.
    if (c.life_ != Component::Life::Created) c.OnDestroy();
    c.life_ = Component::Life::Destroyed;
    Engine::Current().scheduler.OwnerDestroyed(c);
    Unlist(c);
    auto& list = c.object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    // Frees the component, so this has to be the last use of c.
    if (it != list.end()) list.erase(it);
}

// Works in passes over the subtree: everything is disabled before the first OnDestroy runs, and
// memory is freed only after the systems have been told.
void Scene::DestroyNow(Object& object) {
    std::vector<Object*> subtree;
    CollectSubtree(object, subtree);
    for (Object* o : subtree) o->destroying_ = true;
    // Disable, then destroy, every component of the subtree.
    for (Object* o : subtree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.enableInEffect_) {
                c.enableInEffect_ = false;
                c.OnDisable();
            }
        }
    for (Object* o : subtree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.life_ != Component::Life::Created && c.life_ != Component::Life::Destroyed) c.OnDestroy();
            c.life_ = Component::Life::Destroyed;
            Engine::Current().scheduler.OwnerDestroyed(c);
            Unlist(c);
        }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        for (auto& system : systems_) system->OnObjectDestroyed(**it);
    // Takes the root out of its surviving parent's child list before it is freed.
    object.transform_.DetachFromParent();
    // Free children before parents so no transform points at a freed parent.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        Object* o = *it;
        o->transform_.children_.clear();
        size_t index = o->sceneIndex_;
        assert(index < objects_.size() && objects_[index].get() == o);
        // Leaves a null slot so the sceneIndex_ of the remaining objects still holds; the callers
        // close the gaps.
        objects_[index].reset();
    }
}

void Scene::DontDestroyOnLoad(Object& object) {
    // The flag goes on the root because TakePersistentObjects tests roots and takes their whole
    // trees.
    Object& root = object.transform_.Root().object();
    root.persistent_ = true;
}

// ---- queries ---------------------------------------------------------------

Object* Scene::Find(std::string_view name) const {
    // Returns the first active match in list order and steps over slots emptied by destruction.
    for (const auto& o : objects_)
        if (o && o->activeInHierarchy_ && o->name == name) return o.get();
    return nullptr;
}

std::vector<Object*> Scene::RootObjects() const {
    std::vector<Object*> roots;
    for (const auto& o : objects_)
        if (o && !o->transform_.Parent()) roots.push_back(o.get());
    return roots;
}

// ---- scene changes ---------------------------------------------------------

std::vector<std::unique_ptr<Object>> Scene::TakePersistentObjects() {
    std::vector<std::unique_ptr<Object>> taken;
    std::vector<Object*> keep;
    for (Object* root : RootObjects())
        if (root->persistent_ && !root->destroying_) CollectSubtree(*root, keep);
    for (Object* o : keep) {
        // Also clears startQueued_, without which QueueStart would refuse the component in the
        // next scene.
        for (auto& c : o->components_) Unlist(*c);
        // The indices hold during this loop because the emptied slots are closed only afterwards.
        taken.push_back(std::move(objects_[o->sceneIndex_]));
    }
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r)
        if (objects_[r]) {
            objects_[r]->sceneIndex_ = w;
            if (w != r) objects_[w] = std::move(objects_[r]);
            ++w;
        }
    objects_.resize(w);
    return taken;
}

void Scene::AdoptObjects(std::vector<std::unique_ptr<Object>> objects) {
    for (auto& o : objects) {
        o->scene_ = this;
        o->sceneIndex_ = objects_.size();
        Object* raw = o.get();
        objects_.push_back(std::move(o));
        for (auto& c : raw->components_) {
            // Awoken components that were still waiting lost their place when taken, so they queue
            // again; Awake is not repeated.
            if (c->life_ == Component::Life::Awoken && c->enableInEffect_) QueueStart(*c);
            // Already started once: list again without a second Start.
            if (c->life_ == Component::Life::Started) List(*c);
        }
    }
}
