#pragma once
// The marker a binocular mark leaves: full colour for its first 0.65 s, then
// fading to black (nothing, for an additive material) by 1.3 s. The material
// is the shared one, so every marker using it fades together.
#include "match/util/Action.h"
#include "platform/core/Component.h"

class BinocsAlert : public Component {
    FRONTLINE_COMPONENT(BinocsAlert, Component)
public:
    Rgba color{1, 0.55f, 0.1f, 1};
    _Action lifetime{1.3f};
    std::string material;  // the shared material of the first renderer below

    static void DeclareFields(FieldTable<BinocsAlert>& f);

protected:
    void Start() override;
    void Update() override;
};
