#pragma once
#include "platform/core/Component.h"

// An authored team marker; nothing reads it.
class GotoMe : public Component {
    FRONTLINE_COMPONENT(GotoMe, Component)
public:
    int team = 0;
    static void DeclareFields(FieldTable<GotoMe>& f) { f.Add("team", &GotoMe::team); }
};
