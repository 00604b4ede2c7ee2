/*
 * Each late update picks a target, the parent's rotation or a look along the body's velocity, and
 * turns towards it by a step scaled with frame time.
 */
#include "ui/HeadingGuide.h"

#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace {
Quat ParentRotation(const Transform& t) {
    return t.Parent() ? t.Parent()->Rotation() : math::IDENTITY;
}
}  // namespace

void HeadingGuide::Awake() {
    // The search starts at the parent, so a body on this object itself is not taken.
    for (Transform* t = transform().Parent(); t; t = t->Parent())
        if (auto* rb = t->object().GetComponent<Rigidbody>()) {
            rigidbody = Ref<Rigidbody>(rb);
            break;
        }
}

void HeadingGuide::LateUpdate() {
    Quat target = ParentRotation(transform());
    if (Rigidbody* rb = rigidbody.Get()) {
        const Vec3 v = rb->velocity();
        if (math::Length(v) > VELOCITY_THRESHOLD) target = math::LookRotation(v, rb->transform().Up());
    }
    // RotateTowards takes the target once it is nearer than the step.
    transform().SetRotation(
        math::RotateTowards(transform().Rotation(), target, ROTATION_SPEED * Time::deltaTime));
}
