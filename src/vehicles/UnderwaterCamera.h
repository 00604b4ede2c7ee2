#pragma once
// Tints the screen dark blue while its camera is below the water surface.
#include "platform/core/Component.h"

class Camera;

class UnderwaterCamera : public Component {
    FRONTLINE_COMPONENT(UnderwaterCamera, Component)
public:
    static constexpr Rgba TINT{0.2f, 0.2f, 0.5f, 0.9f};

    Rgba tint = TINT;
    // The camera on the same object, found when created; without one this
    // component's own enabled state stands for it.
    Ref<Camera> camera;

    // The camera is enabled and its position is in water.
    bool ShouldDrawTint() const;

    static void DeclareFields(FieldTable<UnderwaterCamera>& f);

protected:
    void Awake() override;
    void LateUpdate() override;  // asks the renderer for this frame's tint
};
