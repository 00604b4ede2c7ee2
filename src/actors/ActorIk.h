#pragma once
// The aiming look-at of a body's animated skeleton: spine, neck and head turn
// toward `aimPoint` (written by the body's facing step) with a strength the
// flinch, fall and get-up raise and lower. Sits on the animator's object; the
// animator calls its pass once per animated update.
#include "platform/animation/AnimatorIkPass.h"
#include "platform/core/Component.h"

class Animator;

class ActorIk : public Component, public AnimatorIkPass {
    FRONTLINE_COMPONENT(ActorIk, Component)
public:
    static constexpr const char* ERROR_PREFIX = "OnAnimatorIK 出错: ";

    Ref<Animator> animator;  // found when created: the animator on this object
    Vec3 aimPoint{0, 0, 0};  // world point to look and aim at
    bool turnBody = true;    // the spine and chest join the turn
    float weight = 0.0f;     // 0..1, overall strength of the look-at
    bool bypass = true;      // the pass does nothing while set (authored bodies clear it)

    // Looks at `aimPoint`: overall `weight`, body 0.2 when `turnBody`, head `weight`.
    void OnAnimatorIK(Animator& animator, int layerIndex) override;

    static void DeclareFields(FieldTable<ActorIk>& f);

protected:
    void Awake() override;
};
