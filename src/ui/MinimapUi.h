#pragma once
// The minimap: the level drawn from above once (MinimapCamera), a blip per
// soldier, and a button per spawn point the player's team owns, the chosen one
// marked. The same map sits either beside the loadout screen's slot buttons
// or in the HUD's panel that the map button ("MapButton") slides open and
// shut. It answers where the player spawns (SelectedSpawnPoint).
#include <utility>
#include <vector>

#include "platform/core/Component.h"

class Actor;
class Button;
class Image;
class RectTransform;
class SpawnPoint;

class MinimapUi : public Component {
    FRONTLINE_COMPONENT(MinimapUi, Component)
public:
    static constexpr float MINIMAP_SCALE = 1.3f;
    static constexpr float SLIDE_SPEED = 20;        // openness per second: the slide takes 0.05 s
    static constexpr float SPAWN_BUTTON_SIZE = 34;  // canvas units
    static constexpr float SELECTED_SCALE = 1.35f;  // the chosen point's button

    static inline MinimapUi* instance = nullptr;

    Ref<Object> loadoutParent, ingameParent;
    Ref<Image> minimap;
    Ref<SpawnPoint> selectedSpawnPoint;  // the player's choice; none: any front-line point
    // Spawn buttons by spawn point, in the registry's order.
    std::vector<std::pair<Ref<SpawnPoint>, Ref<Button>>> minimapSpawnPointButton;
    float minimapOpenness = 0;
    bool mapCanShow = false;
    Ref<Button> mapButton;

    static void PinToLoadoutScreen();
    static void PinToIngameScreen();
    static void AddActorBlip(Actor* actor);
    // Nothing to do: the buttons follow their points' owners every frame.
    static void UpdateSpawnPointButtons();
    // None while the loadout screen is open; with no choice a random front-line
    // point of the player's team; a choice the enemy has taken reopens the
    // loadout screen and is still answered.
    static SpawnPoint* SelectedSpawnPoint();
    void SelectSpawnPoint(SpawnPoint* spawnPoint);
    // The player is in the battle (alive, the loadout shut): a tap on a point orders a squad.
    static bool Commanding();
    // The map button and the "Map" input: opens or shuts the in-game panel.
    void ToggleMap();
    // The in-game panel is open or opening: the pointer is free to click it.
    static bool MapOpen();
    // The button of a spawn point, or null.
    Button* SpawnButtonOf(const SpawnPoint* spawnPoint) const;

    static void DeclareFields(FieldTable<MinimapUi>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Build();
    void MakeSpawnButtons();
    void UpdateSpawnButtons();
    void Pin(Object* parent);
};
