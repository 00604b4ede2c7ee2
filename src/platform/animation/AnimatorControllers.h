#pragma once
// Animator controllers by name, for content ("controller": "Soldier") and
// code. Built-in controllers are made on first use; game modules may add
// their own (a first-person weapon rig, ...). Controllers live until exit.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class AnimatorController;

class AnimatorControllers {
public:
    using Factory = std::function<std::unique_ptr<AnimatorController>()>;

    // The controller named `name`, built on first use; null when unknown.
    static const AnimatorController* Find(std::string_view name);
    // Makes `name` available; the factory runs on first Find. Replaces an earlier
    // factory of that name only if the controller was not built yet.
    static void Register(std::string name, Factory factory);
    // Adds a finished controller under its own name (tests, tools).
    static const AnimatorController& Add(std::unique_ptr<AnimatorController> controller);
};
