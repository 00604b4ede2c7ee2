/*
 * Moves a drop by its own integration instead of a rigid body, and ends it on the first surface
 * hit or when its time runs out.
 */
#include "weapons/BloodParticle.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "weapons/DecalManager.h"

void BloodParticle::Start() {
    expires = Time::time + LIFETIME;
}

void BloodParticle::Update() {
    if (Time::time > expires) {
        Destroy(object());
        SetEnabled(false);
        return;
    }
    const float dt = Time::deltaTime;
    velocity += Physics::gravity() * dt;
    Vec3 step = velocity * dt;
    float len = math::Length(step);
    Vec3 from = transform().Position();
    RaycastHit hit;
    // The ray covers exactly this frame's step, so a fast drop cannot skip through a thin wall.
    // The length test keeps the division away from zero.
    if (len > 1e-6f && Physics::Raycast(from, step / len, hit, len, LAYER_MASK)) {
        DecalManager::AddDecal(hit.point, hit.normal, Random::Range(0.7f, 2.5f),
                               DecalManager::BloodTypeFor(team));
        Destroy(object());
        SetEnabled(false);
        return;
    }
    transform().SetPosition(from + step);
}
