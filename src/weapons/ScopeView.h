#pragma once
// The full-screen view through a weapon's sight: a round lens in black with a
// reticle, drawn in the screen overlay by the weapon while its scope is shown.
#include "platform/core/Component.h"

class ScopeView : public Component {
    FRONTLINE_COMPONENT(ScopeView, Component)
public:
    enum class Reticle { Crosshair = 0, Binoculars = 1, Launcher = 2 };

    Reticle reticle = Reticle::Crosshair;
    float lensRadius = 0.47f;  // of the screen's height
    Rgba reticleColor{0.05f, 0.05f, 0.05f, 0.9f};
    bool showCrosshair = true;  // the launcher hides its crosshair while it locks or has a point

    // Draws the view over the whole screen for this frame.
    void Draw() const;

    static void DeclareFields(FieldTable<ScopeView>& f);
};

template <>
struct EnumNames<ScopeView::Reticle> {
    static constexpr std::array<const char*, 3> names{"Crosshair", "Binoculars", "Launcher"};
};
