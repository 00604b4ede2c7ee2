#include "match/ActorManager.h"

#include <algorithm>

#include "ai/AiActorController.h"
#include "platform/core/Engine.h"

void ActorManager::DeclareFields(FieldTable<ActorManager>& f) {
    f.Add("spawnTime", &ActorManager::spawnTime)
        .Add("team0Bots", &ActorManager::team0Bots)
        .Add("team1Bots", &ActorManager::team1Bots)
        .Add("actorTemplate", &ActorManager::actorTemplate)
        .Add("debug", &ActorManager::debug);
}

void ActorManager::Awake() {
    instance = this;
    AiActorController::SetupParameters();
    // Before GameManager's handler (order 0): the registry resets before a match starts.
    subscription_ = Engine::Current().scenes.sceneLoaded.Subscribe(
        [this](Scene& scene, LoadSceneMode mode) { OnLevelLoaded(scene, mode); }, -10);
    spawnTime = std::max(spawnTime, 0.1f);
}

void ActorManager::OnDestroy() {
    Engine::Current().scenes.sceneLoaded.Unsubscribe(subscription_);
    if (instance == this) instance = nullptr;
}

void ActorManager::OnLevelLoaded(Scene&, LoadSceneMode) {
    CancelInvoke();
}

void ActorManager::StartGame() {
    spawnTime = std::max(spawnTime, 0.1f);
}
