#pragma once
// Authoring tool settings a level may carry; nothing reads them while the game runs.
#include "platform/core/Component.h"

class CellBlock : public Component {
    FRONTLINE_COMPONENT(CellBlock, Component)
};
