#pragma once
// Shows a detailed or a plain variant of a model by the graphics quality level.
#include "platform/core/Component.h"

class QualitySwitcher : public Component {
    FRONTLINE_COMPONENT(QualitySwitcher, Component)
public:
    int hqLevel = 5;  // the level from which the detailed variant shows
    Ref<Object> hqObject;
    Ref<Object> lqObject;      // optional
    Ref<Object> activeObject;  // the variant shown (the plain one at low quality)

    static void DeclareFields(FieldTable<QualitySwitcher>& f);

protected:
    void Awake() override;
};
