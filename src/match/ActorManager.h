#pragma once
// The match's registry of soldiers, vehicles and spawn points, and its spawn-wave clock.
#include "platform/core/Component.h"
#include "platform/core/SceneManager.h"

class ActorManager : public Component {
    FRONTLINE_COMPONENT(ActorManager, Component)
public:
    static constexpr int MIN_SQUAD_SIZE = 2;
    static constexpr float MIN_DEAD_TIME = 6.0f;             // s dead before a wave may take a soldier
    static constexpr float AI_MAX_FIRST_SPAWN_TIME = 10.0f;  // s, lower bound of a new bot's first wait
    static inline ActorManager* instance = nullptr;

    float spawnTime = 10.0f;  // s between spawn waves
    int team0Bots = 30;
    int team1Bots = 30;
    TemplateRef actorTemplate;
    bool debug = false;

    void StartGame();
    void OnLevelLoaded(Scene& scene, LoadSceneMode mode);

    static void DeclareFields(FieldTable<ActorManager>& f);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int subscription_ = 0;
};
