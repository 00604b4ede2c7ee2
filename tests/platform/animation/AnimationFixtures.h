#pragma once
// Small rigs, clips and controllers made in code for the animation tests.
#include <memory>
#include <string>

#include "platform/animation/AnimationRig.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorControllers.h"
#include "platform/animation/PoseBuilder.h"

namespace fixtures {

// "Root" with one child "Arm" 1 m above it; bones keep the body's axes.
inline const AnimationRig& ArmRig() {
    static const AnimationRig rig("Arm", {{"Root", -1, {0, 0, 0}}, {"Arm", 0, {0, 1, 0}}}, math::IDENTITY,
                                  false);
    return rig;
}

// The arm turned by a fixed angle (degrees about z) for `duration` seconds.
inline AnimationClip Hold(const std::string& name, float degrees, float duration = 1.0f, bool loop = true) {
    return AnimationClip::Bake(name, ArmRig(), duration, loop, [degrees](float, PoseBuilder& b) {
        b.SetRotation(1, math::AngleAxis(degrees, math::FORWARD));
    });
}

// The arm sweeping from 0 to `degrees` over the clip.
inline AnimationClip Sweep(const std::string& name, float degrees, float duration = 1.0f, bool loop = false) {
    return AnimationClip::Bake(name, ArmRig(), duration, loop, [degrees, duration](float t, PoseBuilder& b) {
        b.SetRotation(1, math::AngleAxis(degrees * t / duration, math::FORWARD));
    });
}

// Signed angle (degrees) of a rotation about z.
inline float AngleZ(const Quat& q) {
    return 2.0f * std::atan2(q.z, q.w) * math::RAD2DEG;
}

// Registers a controller under a fresh name and returns the name.
inline std::string Register(std::unique_ptr<AnimatorController> c) {
    std::string name = c->Name();
    AnimatorControllers::Add(std::move(c));
    return name;
}

}  // namespace fixtures
