#pragma once
// Authoring tool settings a level may carry; nothing reads them while the game runs.
#include "platform/core/Component.h"

class Rocky : public Component {
    FRONTLINE_COMPONENT(Rocky, Component)
public:
    float noiseAmplitude = 0.5f, decimateDistance = 1;
    static void DeclareFields(FieldTable<Rocky>& f) {
        f.Add("noiseAmplitude", &Rocky::noiseAmplitude).Add("decimateDistance", &Rocky::decimateDistance);
    }
};
