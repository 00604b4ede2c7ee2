#pragma once
// A half-line in world space: origin and unit direction.
#include "platform/core/Math.h"

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};
