/*
 * Hands the aim point and strength that the body's steps leave in the fields to the animator on
 * each IK pass. Nothing is smoothed here, so a changed field shows in full at the next pass.
 */
#include "actors/ActorIk.h"

#include <exception>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"

void ActorIk::DeclareFields(FieldTable<ActorIk>& f) {
    f.Add("animator", &ActorIk::animator)
        .Add("aimPoint", &ActorIk::aimPoint)
        .Add("turnBody", &ActorIk::turnBody)
        .Add("weight", &ActorIk::weight)
        .Add("bypass", &ActorIk::bypass);
}

void ActorIk::Awake() {
    // An animator that is already set is kept.
    if (!animator) animator = Ref<Animator>(GetComponent<Animator>());
}

void ActorIk::OnAnimatorIK(Animator& called, int) {
    Animator* a = animator.Get();
    if (bypass || !a) return;
    // A failing pass costs this frame's look-at, never the frame.
    try {
        (void)called;
        a->SetLookAtPosition(aimPoint);
        // With weight 0.5 and turnBody set, the overall, body and head weights are 0.5, 0.2 and
        // 0.5.
        a->SetLookAtWeight(weight, turnBody ? 0.2f : 0.0f, weight);
    } catch (const std::exception& e) {
        Log::Warning(ERROR_PREFIX, e.what());
    }
}
