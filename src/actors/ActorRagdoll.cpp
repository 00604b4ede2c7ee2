// Actor: falling over, lying and getting up.
#include "actors/Actor.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Physics.h"
#include "vehicles/WaterLevel.h"
#include "weapons/Weapon.h"

void Actor::FallOver() {
    if (IsSeated()) LeaveSeat();
    SetAnimatorBool(ids_.ragdolled, true);
    fallenOver = true;
    // The brain's velocity goes into the fall: a running soldier keeps running into it.
    Vec3 velocity = controller ? controller->Velocity() : Vec3(0.0f);
    if (ActiveRaggy* r = ragdoll.Get()) r->Ragdoll(velocity);
    if (ActorController* c = controller.Get()) {
        c->DisableInput();
        c->StartRagdoll();
    }
    if (ActorIk* k = ik.Get()) k->weight = 0.0f;
    SetLayerWeight(RAGDOLL_ANIMATION_LAYER, 1.0f);
    fallAction.Start();
    getupAction.Stop();
    if (Weapon* w = activeWeapon.Get()) {
        if (w->aiming) w->SetAiming(false);
        aiming = false;
        w->object().SetActive(false);  // shown again when the body is up
    }
}

bool Actor::InDeepWater() {
    const Vec3 center = CenterPosition();
    if (!inWater && !WaterLevel::InWater(center)) return false;
    RaycastHit ground;
    const Vec3 from = center + Vec3(0, WATER_TEST_HEIGHT, 0);
    if (!Physics::Raycast(from, math::DOWN, ground, DEEP_WATER_PROBE_DISTANCE, Layers::MASK_LEVEL))
        return true;
    return WaterLevel::InWater(ground.point + Vec3(0, STANDING_CENTER_HEIGHT + WATER_TEST_HEIGHT, 0));
}

void Actor::UpdateRagdollStates() {
    ActiveRaggy* r = ragdoll.Get();
    const float s = r ? math::Length(r->Velocity()) : 0.0f;
    SetAnimatorBool(ids_.falling, s > FALLING_SPEED);
    SetAnimatorBool(ids_.onBack, r && r->OnBack());
    // A body floating at the surface has `inWater` (half a metre above its
    // centre) flickering off, while one lying in a shallow ford has it on but
    // can stand: what counts is whether the water is too deep to stand in.
    const bool wet = InDeepWater();
    SetAnimatorBool(ids_.swim, wet);
    // Lying at least fallAction, then near rest out of water for stopFallAction.
    if (s > FALLING_SPEED || !fallAction.TrueDone() || (r && !r->IsRagdoll()) || wet) {
        stopFallAction.Start();
        return;
    }
    if (stopFallAction.TrueDone()) GetUp();
}

void Actor::GetUp() {
    if (ActiveRaggy* r = ragdoll.Get()) r->Animate();
    if (ActorController* c = controller.Get()) c->GettingUp();
    getupAction.Start();
    SetAnimatorBool(ids_.ragdolled, false);
}

void Actor::UpdateGetup() {
    const float r = getupAction.Ratio();
    SetLayerWeight(RAGDOLL_ANIMATION_LAYER, math::Clamp01(2.0f * (1.0f - r)));
    if (ActorIk* k = ik.Get()) k->weight = r;
    ActorController* c = controller.Get();
    if (r > 0.5f && c) c->EnableInput();
    if (getupAction.TrueDone()) {
        fallenOver = false;
        RefreshPoseSoon();
        if (c) c->EndRagdoll();
        if (Weapon* w = activeWeapon.Get()) w->object().SetActive(true);
    }
}

void Actor::InstantGetUp() {
    if (ActiveRaggy* r = ragdoll.Get()) r->StopRagdoll();
    ActorController* c = controller.Get();
    if (c) {
        c->GettingUp();
        c->EnableInput();
    }
    SetLayerWeight(RAGDOLL_ANIMATION_LAYER, 0.0f);
    if (ActorIk* k = ik.Get()) k->weight = 1.0f;
    fallenOver = false;
    RefreshPoseSoon();
    if (c) c->EndRagdoll();
    if (Weapon* w = activeWeapon.Get()) w->object().SetActive(true);
}

float Actor::GetupProgress() const {
    if (ActiveRaggy* r = ragdoll.Get(); r && r->IsRagdoll()) return 0.0f;
    return getupAction.Ratio();
}
