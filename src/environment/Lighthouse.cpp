/*
 * Scales the turn by frame time: a 0.02 s frame advances 0.8 degrees.
 */
#include "environment/Lighthouse.h"

#include "platform/core/Time.h"

void Lighthouse::LateUpdate() {
    Transform& t = transform();
    t.SetRotation(math::AngleAxis(Time::deltaTime * DEGREES_PER_SECOND, math::UP) * t.Rotation());
}
