/*
 * Keeps one map from name to controller, seeded with the soldier's factory, and builds a
 * controller when Find first asks for its name. Register puts a factory in an entry and Add puts
 * in a built controller; Find answers from whichever is there. A factory is dropped once it has
 * run, so it builds at most one controller.
 */
#include "platform/animation/AnimatorControllers.h"

#include <map>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/SoldierAnimations.h"
#include "platform/core/Log.h"

namespace {
struct Entry {
    AnimatorControllers::Factory factory;
    std::unique_ptr<AnimatorController> controller;
};

// The function-local static is set up on the first call, so registering from another static
// initialiser does not depend on initialisation order.
std::map<std::string, Entry, std::less<>>& Entries() {
    static std::map<std::string, Entry, std::less<>> entries = [] {
        std::map<std::string, Entry, std::less<>> e;
        e[std::string(SoldierAnimations::CONTROLLER)].factory = &SoldierAnimations::MakeController;
        return e;
    }();
    return entries;
}
}  // namespace

const AnimatorController* AnimatorControllers::Find(std::string_view name) {
    auto& entries = Entries();
    auto it = entries.find(name);
    if (it == entries.end()) return nullptr;
    Entry& e = it->second;
    if (!e.controller && e.factory) {
        e.controller = e.factory();
        std::string error;
        if (e.controller && !e.controller->Finished() && !e.controller->Finish(error)) {
            Log::Error("Animator controller ", name, ": ", error);
            e.controller.reset();
        }
        // Cleared even when the build failed: later calls then answer null without building and
        // logging again, until Register or Add fills the entry.
        e.factory = nullptr;
    }
    return e.controller.get();
}

void AnimatorControllers::Register(std::string name, Factory factory) {
    Entry& e = Entries()[name];
    if (!e.controller) e.factory = std::move(factory);
}

const AnimatorController& AnimatorControllers::Add(std::unique_ptr<AnimatorController> controller) {
    std::string error;
    if (!controller->Finished() && !controller->Finish(error)) Log::Error("Animator controller: ", error);
    std::string name = controller->Name();
    Entry& e = Entries()[name];
    // Animators may still point at the one replaced: it stays alive.
    static std::vector<std::unique_ptr<AnimatorController>> replaced;
    if (e.controller) replaced.push_back(std::move(e.controller));
    e.factory = nullptr;
    e.controller = std::move(controller);
    return *e.controller;
}
