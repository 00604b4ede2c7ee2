#pragma once
#include "platform/core/Component.h"

// The registry of cover points bots claim.
class CoverManager : public Component {
    FRONTLINE_COMPONENT(CoverManager, Component)
public:
    static inline CoverManager* instance = nullptr;
    void StartGame();

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
