#pragma once
// Spins the intro helicopter's rotor about the screen's normal.
#include "platform/core/Component.h"

class SplashRotor : public Component {
    FRONTLINE_COMPONENT(SplashRotor, Component)
public:
    static constexpr float ROTOR_SPEED = 1000.0f;  // degrees per second

    static void DeclareFields(FieldTable<SplashRotor>&) {}

protected:
    void LateUpdate() override;
};
