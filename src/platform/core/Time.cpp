/*
 * Puts the clocks back to zero and the step, scale and clamp to their defaults.
 */
#include "platform/core/Time.h"

void Time::Reset() {
    time = deltaTime = unscaledTime = unscaledDeltaTime = fixedTime = 0;
    timeD = unscaledTimeD = fixedTimeD = 0;
    fixedDeltaTime = 1.0f / 60.0f;
    timeScale = 1;
    maximumDeltaTime = 1.0f / 3.0f;
    frameCount = 0;
    inFixedStep = false;
}
