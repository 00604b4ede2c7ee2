/*
 * Sets the position from the stored origin plus three sines, so offsets never accumulate.
 */
#include "player/CameraSway.h"

#include <cmath>

#include "platform/core/Time.h"

void CameraSway::Update() {
    const float t = Time::time * TIME_SCALE;
    transform().SetPosition(origin_ +
                            AMPLITUDE * Vec3(std::sin(31.0f * t), std::sin(83.0f * t), std::sin(23.0f * t)));
}
