#pragma once
// The game's soldier body ("soldier/Body": skeleton, animator, hit colliders,
// ragdoll) steered by a ScriptedBrain, registered as a template of its own, for
// tests that need real bodies in seats, in the way of vehicles or of shots.
#include <memory>
#include <string>

#include "ScriptedBrain.h"
#include "actors/Actor.h"
#include "match/SpawnPoint.h"
#include "platform/core/Engine.h"

// False (and `error` set) when the game's body template cannot be loaded.
inline bool AddScriptedBodyTemplate(Engine& engine, const std::string& name, std::string& error) {
    const Object* body = engine.templates.Get("soldier/Body");
    if (!body) {
        error = engine.templates.Error();
        return false;
    }
    auto proto = std::make_unique<Prototype>();
    Object& root = proto->CopyIn(*body, nullptr);
    auto* brain = root.AddComponent<ScriptedBrain>();
    auto* actor = root.GetComponent<Actor>();
    actor->controller = Ref<ActorController>(brain);
    brain->actor = Ref<Actor>(actor);
    engine.templates.Add(name, std::move(proto));
    return true;
}
