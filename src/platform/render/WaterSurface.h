#pragma once
#include "platform/core/Component.h"

// A water surface: a level plane at the object's height, `size` wide, with
// moving waves, sky reflection and sun glints.
class WaterSurface : public Component {
    FRONTLINE_COMPONENT(WaterSurface, Component)
public:
    struct Look {
        Rgba deepColor{0.05f, 0.18f, 0.24f, 1};
        Rgba shallowColor{0.16f, 0.36f, 0.38f, 1};
        float opacity = 0.85f;
        float waveScale = 1.0f;  // 0: a mirror-calm surface
        static void DeclareFields(FieldTable<Look>& f);
    };
    Vec2 size{2000.0f, 2000.0f};  // m
    Look look;

    static void DeclareFields(FieldTable<WaterSurface>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
