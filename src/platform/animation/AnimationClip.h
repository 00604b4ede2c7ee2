#pragma once
// A baked clip: per bone, rotation (and offset) keys at a fixed rate in pose
// space, sampled with linear interpolation. Clips are made in code by baking a
// pose function (see PoseBuilder); a bone that never moves keeps one key.
//
// Events name an operation of the animator's object ("NewShell") and a
// normalised time 0..1 at which the animator calls it (see Animator).
#include <functional>
#include <string>
#include <vector>

#include "platform/animation/Pose.h"

class AnimationRig;
class PoseBuilder;

struct AnimationEvent {
    float normalizedTime = 0;  // 0..1 of the clip
    std::string operation;     // operation name on a component of the animator's object
};

class AnimationClip {
public:
    static constexpr float DEFAULT_FRAME_RATE = 30.0f;  // keys per second

    using PoseFunction = std::function<void(float time, PoseBuilder& pose)>;

    // Samples `pose` (none: the bind pose) at `frameRate` over `duration` seconds. A looping
    // clip's last key repeats its first, so the loop has no seam.
    static AnimationClip Bake(std::string name, const AnimationRig& rig, float duration, bool loop,
                              const PoseFunction& pose, float frameRate = DEFAULT_FRAME_RATE);

    const std::string& Name() const { return name_; }
    const AnimationRig& Rig() const { return *rig_; }
    float Duration() const { return duration_; }  // s
    bool Loop() const { return loop_; }
    // Speed the clip was authored to move the body at (m/s; 0 for in-place clips).
    float AuthoredSpeed() const { return authoredSpeed_; }
    void SetAuthoredSpeed(float metresPerSecond) { authoredSpeed_ = metresPerSecond; }

    std::vector<AnimationEvent>& Events() { return events_; }
    const std::vector<AnimationEvent>& Events() const { return events_; }

    // Adds this clip at `time` seconds (wrapped when looping, clamped
    // otherwise) with `weight` to the accumulator's masked bones.
    void Accumulate(float time, float weight, PoseAccumulator& acc) const;
    // The clip's pose at `time` on every bone.
    void Sample(float time, Pose& out) const;

    int KeyCount() const { return keyCount_; }

private:
    struct Track {
        std::vector<Quat> rotations;  // 1 key (constant) or keyCount_
        std::vector<Vec3> positions;  // 1 key (constant) or keyCount_
    };
    void Locate(float time, int& key, float& blend) const;
    static Quat At(const std::vector<Quat>& keys, int key, float blend);
    static Vec3 At(const std::vector<Vec3>& keys, int key, float blend);

    std::string name_;
    const AnimationRig* rig_ = nullptr;
    float duration_ = 0;
    float frameRate_ = DEFAULT_FRAME_RATE;
    float authoredSpeed_ = 0;
    int keyCount_ = 0;
    bool loop_ = false;
    std::vector<Track> tracks_;  // one per rig bone
    std::vector<AnimationEvent> events_;
};
