#pragma once
#include "platform/core/Component.h"

class Actor;
class SpawnPoint;

// The minimap with soldier blips and the player's spawn-point choice.
class MinimapUi : public Component {
    FRONTLINE_COMPONENT(MinimapUi, Component)
public:
    static inline MinimapUi* instance = nullptr;

    Ref<SpawnPoint> selectedSpawnPoint;  // the player's choice; none: any front-line point

    static void AddActorBlip(Actor* actor);
    static void UpdateSpawnPointButtons();
    // None while the loadout screen is open; with no choice a random front-line
    // point of the player's team; a choice the enemy has taken reopens the
    // loadout screen and is still answered.
    static SpawnPoint* SelectedSpawnPoint();
    void SelectSpawnPoint(SpawnPoint* spawnPoint);

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
