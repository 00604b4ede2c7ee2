#include "environment/Rotate.h"

#include "platform/core/Time.h"

void Rotate::FixedUpdate() {
    Transform& t = transform();
    // The turn composed after the current rotation: about the world axis.
    t.SetRotation(math::AngleAxis(Time::fixedDeltaTime * DEGREES_PER_SECOND, math::UP) * t.Rotation());
}
