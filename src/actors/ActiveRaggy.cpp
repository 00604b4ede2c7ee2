#include "actors/ActiveRaggy.h"

void ActiveRaggy::DeclareFields(FieldTable<ActiveRaggy>& f) {
    f.Add("animatedObject", &ActiveRaggy::animatedObject)
        .Add("ragdollObject", &ActiveRaggy::ragdollObject)
        .Add("interpolateDuration", &ActiveRaggy::interpolateDuration)
        .Add("autoDisableColliders", &ActiveRaggy::autoDisableColliders);
}

void ActiveRaggy::SetDrive(float spring, float damping) {
    driveSpring = spring;
    driveDamping = damping;
}

void ActiveRaggy::Ragdoll(const Vec3& velocity) {
    if (state == State::Ragdoll) return;
    velocity_ = velocity;
    if (ragdollObject) ragdollObject->SetActive(true);
    state = State::Ragdoll;
}

void ActiveRaggy::Animate() {
    if (state != State::Ragdoll) return;
    state = State::Interpolate;
}

void ActiveRaggy::StopRagdoll() {
    if (ragdollObject) ragdollObject->SetActive(false);
    state = State::Animate;
}

Vec3 ActiveRaggy::Velocity() const {
    return velocity_;
}

Vec3 ActiveRaggy::Position() const {
    return transform().Position();
}
