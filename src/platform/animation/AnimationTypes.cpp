/*
 * Adds Animator, the one component class registered here, to the type registry.
 */
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animator.h"

void RegisterAnimationTypes() {
    TypeRegistry::Register<Animator>();
}
