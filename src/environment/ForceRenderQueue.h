#pragma once
// Puts its renderer's (shared) material in a given drawing order each time it is enabled.
#include "platform/core/Component.h"

class ForceRenderQueue : public Component {
    FRONTLINE_COMPONENT(ForceRenderQueue, Component)
public:
    int queue = 3000;

    static void DeclareFields(FieldTable<ForceRenderQueue>& f) { f.Add("queue", &ForceRenderQueue::queue); }

protected:
    void OnEnable() override;
};
