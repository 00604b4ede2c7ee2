/*
 * Copies the parent's world pitch and yaw with zero roll; an object without a parent ends up
 * unrotated.
 */
#include "ui/RollGuide.h"

namespace {
Quat ParentRotation(const Transform& t) {
    return t.Parent() ? t.Parent()->Rotation() : math::IDENTITY;
}
}  // namespace

void RollGuide::LateUpdate() {
    const Vec3 e = math::EulerAngles(ParentRotation(transform()));
    transform().SetEulerAngles({e.x, e.y, 0.0f});
}
