/*
 * Holds stair dimensions and edge switches with their defaults, and publishes them by name through
 * DeclareFields; it has no behaviour of its own.
 */
#pragma once
// Authoring tool settings a level may carry; nothing reads them while the game runs.
#include "platform/core/Component.h"

class Stairways : public Component {
    FRONTLINE_COMPONENT(Stairways, Component)
public:
    bool singleAxis = true;
    float depth = 1;
    bool leftEdge = true, rightEdge = true;
    float targetStepHeight = 0.2f, width = 2, edgeWidth = 0.2f;
    // The strings are separate from the member names, so renaming a member leaves its field name
    // as it was.
    static void DeclareFields(FieldTable<Stairways>& f) {
        f.Add("singleAxis", &Stairways::singleAxis)
            .Add("depth", &Stairways::depth)
            .Add("leftEdge", &Stairways::leftEdge)
            .Add("rightEdge", &Stairways::rightEdge)
            .Add("targetStepHeight", &Stairways::targetStepHeight)
            .Add("width", &Stairways::width)
            .Add("edgeWidth", &Stairways::edgeWidth);
    }
};
