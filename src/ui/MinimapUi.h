#pragma once
#include "platform/core/Component.h"

class Actor;
class SpawnPoint;

// The minimap with soldier blips and spawn-point buttons.
class MinimapUi : public Component {
    FRONTLINE_COMPONENT(MinimapUi, Component)
public:
    static inline MinimapUi* instance = nullptr;

    static void AddActorBlip(Actor* actor);
    static void UpdateSpawnPointButtons();
    SpawnPoint* SelectedSpawnPoint();

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
