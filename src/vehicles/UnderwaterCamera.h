#pragma once
// Tints the screen dark blue while its camera is below the water surface.
//
// For the renderer: whenever it draws the screen overlay, for every
// UnderwaterCamera of the active scene whose ShouldDrawTint() is true, draw a
// plain white 1 × 1 texture (OVERLAY_TEXTURE) stretched over the whole screen,
// multiplied by tint (alpha-blended, after the 3D scene, before the UI).
#include "platform/core/Component.h"

class UnderwaterCamera : public Component {
    FRONTLINE_COMPONENT(UnderwaterCamera, Component)
public:
    static constexpr Rgba TINT{0.2f, 0.2f, 0.5f, 0.9f};
    static constexpr const char* OVERLAY_TEXTURE = "white";  // the renderer's plain white 1 × 1 texture

    Rgba tint = TINT;
    // The camera on the same object (a component of the class "Camera" or one
    // derived from it), found when created; without one this component's own
    // enabled state stands for it.
    Ref<Component> camera;

    // The camera is enabled and its position is in water.
    bool ShouldDrawTint() const;

    static void DeclareFields(FieldTable<UnderwaterCamera>& f);

protected:
    void Awake() override;
};
