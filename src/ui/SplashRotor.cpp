#include "ui/SplashRotor.h"

#include <cmath>

#include "platform/core/Time.h"

void SplashRotor::LateUpdate() {
    // Wrapped so the angle keeps its precision in a long intro.
    transform().SetLocalEulerAngles({0, 0, std::fmod(ROTOR_SPEED * Time::time, 360.0f)});
}
