#pragma once
// A flight guide: keeps its parent's pitch and heading (roll stripped), posed
// after all frame updates.
#include "platform/core/Component.h"

class RollGuide : public Component {
    FRONTLINE_COMPONENT(RollGuide, Component)
public:
    static void DeclareFields(FieldTable<RollGuide>&) {}

protected:
    void LateUpdate() override;
};
