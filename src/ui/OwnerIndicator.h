#pragma once
// A small team-coloured marker on a tank: hidden while nobody drives it, shown
// in the driver's team colour (darkened by a fifth) while someone does.
#include "platform/core/Component.h"

class MeshRenderer;

class OwnerIndicator : public Component {
    FRONTLINE_COMPONENT(OwnerIndicator, Component)
public:
    static constexpr float DARKEN = 0.8f;  // each colour channel of the team colour

    // The marker: the active variant of a quality switcher on this object, else
    // the renderer on this object or below it.
    Ref<MeshRenderer> renderer;
    int owner = -1;  // the team shown, -1 while hidden

    // -1 hides the marker; a team shows it in that team's colour.
    void SetOwner(int team);

    static void DeclareFields(FieldTable<OwnerIndicator>&) {}

protected:
    void Start() override;

private:
    void FindRenderer();
};
