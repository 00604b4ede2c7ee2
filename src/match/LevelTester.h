#pragma once
#include "platform/core/Component.h"

// Lets a level be opened directly: when no GameManager exists yet it creates
// the packaged manager set ("_Managers").
class LevelTester : public Component {
    FRONTLINE_COMPONENT(LevelTester, Component)
public:
    static constexpr const char* MANAGERS_TEMPLATE = "_Managers";
    void InstantiateManagers();

protected:
    void Awake() override;
};
