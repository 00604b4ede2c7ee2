#pragma once
// A flight guide: shows the yaw of `a` against `b` (0..360 degrees) as a turn
// about its own local y, every frame.
#include "platform/core/Component.h"

class DeltaYawGui : public Component {
    FRONTLINE_COMPONENT(DeltaYawGui, Component)
public:
    Ref<Object> a, b;
    static void DeclareFields(FieldTable<DeltaYawGui>& f) {
        f.Add("a", &DeltaYawGui::a).Add("b", &DeltaYawGui::b);
    }

protected:
    void Update() override;
};
