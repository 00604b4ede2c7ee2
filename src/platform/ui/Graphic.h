#pragma once
// Something a canvas draws and touches can hit. The colour drawn is `color`
// times the tint a selectable gives it (pressed, highlighted) times its fade.
#include "platform/core/Component.h"

class Graphic : public Component {
    FRONTLINE_COMPONENT(Graphic, Component)
public:
    Rgba color{1, 1, 1, 1};
    // Hit by touches and the mouse; a graphic with alpha 0 still is, which makes invisible touch areas.
    bool raycastTarget = true;

    Rgba DrawColor() const;
    void SetTint(Rgba tint) { tint_ = tint; }
    Rgba Tint() const { return tint_; }
    // Extra opacity factor, used by toggles to hide their check mark.
    void SetFade(float alpha) { fade_ = alpha; }
    float Fade() const { return fade_; }

    static void DeclareFields(FieldTable<Graphic>& f);

private:
    Rgba tint_{1, 1, 1, 1};
    float fade_ = 1;
};
