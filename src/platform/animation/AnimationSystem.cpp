/*
 * Keeps the registered animators in a list and ticks them in the order they were added. Each
 * animator stores its slot in systemIndex_, so removal needs no search. A tick can run game code
 * that enables or disables animators, so during Update a removal only nulls its slot, and Compact
 * closes the gaps afterwards.
 */
#include "platform/animation/AnimationSystem.h"

#include "platform/animation/Animator.h"
#include "platform/core/Time.h"

void AnimationSystem::Add(Animator& animator) {
    if (animator.systemIndex_ >= 0) return;
    animator.systemIndex_ = static_cast<int>(animators_.size());
    animators_.push_back(&animator);
    ++count_;
}

void AnimationSystem::Remove(Animator& animator) {
    int index = animator.systemIndex_;
    // The index may refer to another system's list, so the pointer has to match too.
    if (index < 0 || index >= static_cast<int>(animators_.size()) || animators_[index] != &animator) return;
    animators_[index] = nullptr;
    animator.systemIndex_ = -1;
    --count_;
    holes_ = true;
    if (!updating_) Compact();
}

void AnimationSystem::Compact() {
    size_t w = 0;
    for (size_t r = 0; r < animators_.size(); ++r)
        if (Animator* a = animators_[r]) {
            a->systemIndex_ = static_cast<int>(w);
            animators_[w++] = a;
        }
    animators_.resize(w);
    holes_ = false;
}

void AnimationSystem::Update() {
    const float dt = Time::deltaTime;
    updating_ = true;
    // Animators added during the loop start next frame.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]) a->Tick(dt);
    updating_ = false;
    if (holes_) Compact();
}
