/*
 * Takes the yaw of the parent's world rotation every late update; without a parent it faces yaw
 * zero.
 */
#include "ui/PitchRollGuide.h"

namespace {
Quat ParentRotation(const Transform& t) {
    return t.Parent() ? t.Parent()->Rotation() : math::IDENTITY;
}
}  // namespace

void PitchRollGuide::LateUpdate() {
    const Vec3 e = math::EulerAngles(ParentRotation(transform()));
    transform().SetEulerAngles({0.0f, e.y, 0.0f});
}
