#pragma once
// Updates every enabled Animator of a scene once per frame, after all
// components' Update (the scene systems' step; see Engine.h), with the scaled
// frame time. Bones are therefore posed before the physics steps and before
// LateUpdate, where game code may read and override them.
#include <cstddef>
#include <vector>

#include "platform/core/SceneSystem.h"

class Animator;

class AnimationSystem : public SceneSystem {
public:
    void Add(Animator& animator);
    void Remove(Animator& animator);
    size_t AnimatorCount() const { return count_; }
    void Update() override;

private:
    void Compact();

    std::vector<Animator*> animators_;  // holes (null) while an update runs
    size_t count_ = 0;
    bool updating_ = false;
    bool holes_ = false;
};
