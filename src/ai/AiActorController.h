#pragma once
#include "platform/core/Component.h"

// The bot brain.
class AiActorController : public Component {
    FRONTLINE_COMPONENT(AiActorController, Component)
public:
    // The bots' shared tuning tables.
    static void SetupParameters();
};
