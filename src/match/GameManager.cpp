/*
 * Turns each scene load into either a running match or a menu state. Awake publishes the shared
 * instance and subscribes to scene loads, whose handler calls StartGame for playable levels.
 * StartGame creates the HUD and the player, starts the other managers, stamps the start time, logs
 * the settings and schedules OpenPlayerLoadout, which opens the loadout or switches to spectating.
 */
#include "match/GameManager.h"

#include "ai/CoverManager.h"
#include "environment/SceneryCamera.h"
#include "match/ActorManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "player/FpsActorController.h"
#include "weapons/DecalManager.h"

void GameManager::DeclareFields(FieldTable<GameManager>& f) {
    f.Add("hudTemplate", &GameManager::hudTemplate)
        .Add("playerTemplate", &GameManager::playerTemplate)
        .Add("spectatorCameraTemplate", &GameManager::spectatorCameraTemplate)
        .Add("reverseMode", &GameManager::reverseMode)
        .Add("assaultMode", &GameManager::assaultMode)
        .Add("nightMode", &GameManager::nightMode)
        .Add("noVehicles", &GameManager::noVehicles)
        .Add("victoryPoints", &GameManager::victoryPoints)
        .Add("fpMixerGroup", &GameManager::fpMixerGroup);
    // The name must stay equal to the string StartGame passes to Invoke.
    f.Operation("OpenPlayerLoadout", &GameManager::OpenPlayerLoadout);
}

void GameManager::Awake() {
    instance = this;
    GetScene()->DontDestroyOnLoad(object());
    // Order 0: after the registries' own resets (negative orders).
    subscription_ = Engine::Current().scenes.sceneLoaded.Subscribe(
        [this](Scene& scene, LoadSceneMode mode) { OnLevelLoaded(scene, mode); }, 0);
}

void GameManager::OnDestroy() {
    // The handler captured `this`, so leaving it subscribed would call into a destroyed object on
    // the next load.
    Engine::Current().scenes.sceneLoaded.Unsubscribe(subscription_);
    // A newer manager may already have taken over `instance` in its Awake; that one must survive
    // this teardown.
    if (instance == this) instance = nullptr;
}

void GameManager::OnLevelLoaded(Scene& scene, LoadSceneMode) {
    // Build index 1 stays out of the match, 2 starts one.
    if (scene.BuildIndex() < 2)
        ingame = false;
    else
        StartGame();
}

void GameManager::OnLevelIndexLoaded(int levelIndex) {
    if (levelIndex > 1)
        StartGame();
    else
        ingame = false;
}

// Unset templates and absent managers are skipped, so a partly equipped level still starts.
void GameManager::StartGame() {
    ingame = true;
    if (hudTemplate.IsSet()) Instantiate(hudTemplate);
    if (playerTemplate.IsSet()) Instantiate(playerTemplate, Vec3(0, 1000, 0), math::IDENTITY);
    if (ActorManager::instance) ActorManager::instance->StartGame();
    if (CoverManager::instance) CoverManager::instance->StartGame();
    if (DecalManager::instance) DecalManager::instance->InitMeshes();
    gameStartTime = Time::time;
    Invoke("OpenPlayerLoadout", 1.0f);

    // The origin is set before the first write, so `match_start` is already timed from this
    // moment.
    EventLog::SetOrigin(Time::timeD);
    ActorManager* registry = ActorManager::instance;
    // Without an ActorManager the bot counts and spawn time are logged as zeros, which keeps every
    // key present.
    EventLog::Write("match_start", {{"level", GetScene()->Name()},
                                    {"seed", static_cast<int64_t>(Random::CurrentSeed())},
                                    {"team0Bots", registry ? registry->team0Bots : 0},
                                    {"team1Bots", registry ? registry->team1Bots : 0},
                                    {"spawnTime", registry ? registry->spawnTime : 0.0f},
                                    {"victoryPoints", victoryPoints},
                                    {"assaultMode", assaultMode},
                                    {"reverseMode", reverseMode},
                                    {"nightMode", nightMode},
                                    {"noVehicles", noVehicles}});
}

void GameManager::OpenPlayerLoadout() {
    FpsActorController* player = FpsActorController::instance;
    // Holding S at this moment, one second after StartGame, chooses spectating; otherwise the
    // loadout opens.
    if (Input::GetKey(Key::S)) {
        SceneryCamera* scenery = SceneryCamera::instance;
        // With no scenery camera the spectator starts 20 above the origin, unrotated.
        Vec3 position = scenery ? scenery->transform().Position() : Vec3(0, 20, 0);
        Quat rotation = scenery ? scenery->transform().Rotation() : math::IDENTITY;
        if (spectatorCameraTemplate.IsSet()) Instantiate(spectatorCameraTemplate, position, rotation);
        if (player) {
            player->DisableCameras();
            player->DisableAudioListener();
        }
        if (scenery) scenery->SetCameraEnabled(false);
        spectating = true;
        return;
    }
    if (player) player->OpenLoadoutWhileDead();
}

float GameManager::ElapsedGameTime() const {
    // A match started at 12.5 and asked at 42.5 answers 30.
    return Time::time - gameStartTime;
}
