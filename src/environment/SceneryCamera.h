#pragma once
#include "platform/core/Component.h"

// The level's overview camera, shown while no player camera is.
class SceneryCamera : public Component {
    FRONTLINE_COMPONENT(SceneryCamera, Component)
public:
    static inline SceneryCamera* instance = nullptr;
    void SetCameraEnabled(bool enabled);

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
};
