#pragma once
// A flight guide: keeps only its parent's heading (pitch and roll stripped),
// posed after all frame updates.
#include "platform/core/Component.h"

class PitchRollGuide : public Component {
    FRONTLINE_COMPONENT(PitchRollGuide, Component)
public:
    static void DeclareFields(FieldTable<PitchRollGuide>&) {}

protected:
    void LateUpdate() override;
};
