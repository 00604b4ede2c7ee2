#pragma once
// Lives for the whole run, across scene loads. Watches scene loads and starts a
// match on every playable level (build index 2 and up); carries the match
// settings the main menu (or the command line) writes before a level loads.
#include "platform/core/Component.h"
#include "platform/core/SceneManager.h"

class GameManager : public Component {
    FRONTLINE_COMPONENT(GameManager, Component)
public:
    static constexpr int MENU_LEVEL_INDEX = 1;  // build index of the main menu scene
    static inline GameManager* instance = nullptr;

    bool ingame = false;      // a playable level is loaded
    bool spectating = false;  // the player chose to watch instead of play
    TemplateRef hudTemplate;
    TemplateRef playerTemplate;
    TemplateRef spectatorCameraTemplate;
    bool reverseMode = false;                   // swap team 0 and team 1 capture points at match start
    bool assaultMode = false;                   // unowned capture points start owned by team 1
    bool nightMode = false;                     // the level uses its night lighting
    bool noVehicles = false;                    // vehicle spawners spawn nothing
    int victoryPoints = 200;                    // score lead that wins; also the scale of the score bars
    std::string fpMixerGroup = "First Person";  // output group for first-person weapon sounds
    float gameStartTime = 0;                    // s of game time when the current match started

    void OnLevelLoaded(Scene& scene, LoadSceneMode mode);
    void OnLevelIndexLoaded(int levelIndex);
    static bool IngameLevel(int level) { return level > 1; }
    void StartGame();
    void OpenPlayerLoadout();
    float ElapsedGameTime() const;

    static void DeclareFields(FieldTable<GameManager>& f);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    int subscription_ = 0;
};
