#pragma once
#include "platform/core/Component.h"

// The player's brain.
class FpsActorController : public Component {
    FRONTLINE_COMPONENT(FpsActorController, Component)
public:
    static inline FpsActorController* instance = nullptr;

    void DisableCameras();
    void DisableAudioListener();
    void OpenLoadoutWhileDead();

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
