#pragma once
// The IK hook. A component on the same object as an Animator that also
// derives from AnimatorIkPass is called once per animated update for each
// layer whose controller asks for an IK pass (the soldier's base layer, 0),
// after the layers' pose is computed and before it is written to the bones.
// Inside the call it sets the look-at target and weights
// (Animator::SetLookAtPosition / SetLookAtWeight); the look-at starts each
// pass at weight 0, so a pass that sets nothing turns nothing.
//
// Not called while the animator is culled (see Animator::CullingMode).
class Animator;

class AnimatorIkPass {
public:
    virtual void OnAnimatorIK(Animator& animator, int layerIndex) = 0;

protected:
    ~AnimatorIkPass() = default;
};
