/*
 * Strikes loose bodies before anything else, and gilds what it hits. ShootMeleeRay looks for a
 * movable body and shoves it, or falls back to the ordinary wrench strike; HitSomething then plays
 * the cash effect and starts Gild on the whole object tree.
 */
#include "weapons/SuperWrench.h"

#include "platform/audio/AudioClip.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/Effects.h"

void SuperWrench::DeclareFields(FieldTable<SuperWrench>& f) {
    f.Add("goldMaterial", &SuperWrench::goldMaterial).Add("cashParticles", &SuperWrench::cashParticles);
}

void SuperWrench::ShootMeleeRay() {
    RaycastHit hit;
    const Vec3 forward = SwingDirection();
    if (Physics::SphereCast(SwingOrigin(), radius, forward, hit, range, Layers::MASK_DEFAULT))
        if (Rigidbody* body = hit.collider ? hit.collider->AttachedRigidbody() : nullptr;
            body && !body->isKinematic) {
            body->SetPosition(body->transform().Position() + math::UP * 0.1f);
            // With force at 100 this adds 2 m/s forward and 0.1 m/s upward, as a change of
            // velocity.
            body->AddForceAtPosition((forward + math::UP * 0.05f) * force * 0.02f, hit.point,
                                     ForceMode::VelocityChange);
            body->drag = 0.2f;
            body->angularDrag = 0.2f;
            PlayOnce(hitSound);
            HitSomething(hit.collider);
            return;
        }
    Wrench::ShootMeleeRay();
}

void SuperWrench::HitSomething(Collider* collider) {
    if (!collider) return;
    // Climbs to the topmost parent, so the whole object turns to gold and not just the part that
    // was struck.
    Transform* top = &collider->object().transform();
    while (top->Parent()) top = top->Parent();
    if (Object* cash = cashParticles.Get()) {
        cash->transform().SetPosition(collider->object().transform().Position());
        PlayEffect(cash);
    }
    StartRoutine(Gild(Ref<Object>(top->object())));
}

Routine SuperWrench::Gild(Ref<Object> root) {
    co_await Wait::FixedStep();
    Object* o = root.Get();
    // The object may have been destroyed during the wait, so the reference is looked up again
    // afterwards.
    if (!o) co_return;
    for (MeshRenderer* r : o->GetComponentsInChildren<MeshRenderer>(true)) {
        r->sharedMaterial.clear();
        r->material = goldMaterial;
    }
    // One per completed pass, however many renderers it changed.
    ++gilded;
}
