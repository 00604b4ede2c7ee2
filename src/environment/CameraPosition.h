#pragma once
// Authoring tool settings a level may carry; nothing reads them while the game runs.
#include "platform/core/Component.h"

class CameraPosition : public Component {
    FRONTLINE_COMPONENT(CameraPosition, Component)
public:
    float turnHorizontal = 80, turnVertical = 20;
    static void DeclareFields(FieldTable<CameraPosition>& f) {
        f.Add("turnHorizontal", &CameraPosition::turnHorizontal)
            .Add("turnVertical", &CameraPosition::turnVertical);
    }
};
