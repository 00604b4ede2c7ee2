#pragma once
// The pause menu. Until its screen exists it is never open.
#include "platform/core/Component.h"

class IngameMenuUi : public Component {
    FRONTLINE_COMPONENT(IngameMenuUi, Component)
public:
    static inline IngameMenuUi* instance = nullptr;

    static bool IsOpen() { return instance && instance->open_; }

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    bool open_ = false;
};
