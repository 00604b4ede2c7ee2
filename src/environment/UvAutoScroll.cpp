/*
 * Moves the texture offset by speed times frame time, so the rate doesn't depend on frame rate.
 */
#include "environment/UvAutoScroll.h"

#include "platform/core/Time.h"

void UvAutoScroll::Update() {
    IncrementOffset(speed.x * Time::deltaTime, speed.y * Time::deltaTime);
}
