/*
 * Turns a pose function into evenly spaced keys and reads poses back from them. Bake calls the
 * function key by key, then evens out quaternion signs and shrinks still tracks to one key.
 * Accumulate and Sample both use Locate, which maps a time to a key and a blend, and At, which
 * reads one track. At relies on both: a track has one key or keyCount_ keys, and the last key
 * comes with no blend.
 */
#include "platform/animation/AnimationClip.h"

#include <cassert>

#include "platform/animation/AnimationRig.h"
#include "platform/animation/PoseBuilder.h"

AnimationClip AnimationClip::Bake(std::string name, const AnimationRig& rig, float duration, bool loop,
                                  const PoseFunction& pose, float frameRate) {
    AnimationClip clip;
    clip.name_ = std::move(name);
    clip.rig_ = &rig;
    clip.duration_ = std::max(duration, 1e-3f);
    clip.loop_ = loop;
    // Rounds to whole intervals and then adjusts the rate so that the last key falls on the end:
    // 0.51 s at 30 keys/s gives 15 intervals, 16 keys and about 29.4 keys/s.
    int intervals = std::max(1, static_cast<int>(std::lround(clip.duration_ * frameRate)));
    clip.frameRate_ = intervals / clip.duration_;
    clip.keyCount_ = intervals + 1;

    const int bones = rig.BoneCount();
    clip.tracks_.resize(bones);
    for (Track& t : clip.tracks_) {
        t.rotations.resize(clip.keyCount_);
        t.positions.resize(clip.keyCount_);
    }
    PoseBuilder builder(rig);
    for (int k = 0; k < clip.keyCount_; ++k) {
        if (loop && k == intervals) {
            for (Track& t : clip.tracks_) {
                t.rotations[k] = t.rotations[0];
                t.positions[k] = t.positions[0];
            }
            break;
        }
        builder.Reset();
        if (pose) pose(k / clip.frameRate_, builder);
        const Pose& p = builder.Result();
        for (int b = 0; b < bones; ++b) {
            clip.tracks_[b].rotations[k] = p.rotations[b];
            clip.tracks_[b].positions[k] = p.positions[b];
        }
    }
    // Keep neighbouring keys in one hemisphere, then drop tracks that never move.
    for (Track& t : clip.tracks_) {
        // q and -q are the same rotation, but At blends the components, so a sign change between
        // two keys would swing the bone the long way round.
        for (int k = 1; k < clip.keyCount_; ++k)
            if (glm::dot(t.rotations[k - 1], t.rotations[k]) < 0.0f) t.rotations[k] = -t.rotations[k];
        bool constRot = true, constPos = true;
        for (int k = 1; k < clip.keyCount_ && (constRot || constPos); ++k) {
            // Compares with key 0 rather than the previous key, so a slow drift still counts as
            // movement; the fabs accepts a loop's last key whose sign was flipped.
            if (std::fabs(glm::dot(t.rotations[k], t.rotations[0])) < 1.0f - 1e-7f) constRot = false;
            if (math::SqrLength(t.positions[k] - t.positions[0]) > 1e-10f) constPos = false;
        }
        if (constRot) t.rotations.resize(1);
        if (constPos) t.positions.resize(1);
    }
    return clip;
}

void AnimationClip::Locate(float time, int& key, float& blend) const {
    float t;
    if (loop_) {
        t = std::fmod(time, duration_);
        if (t < 0.0f) t += duration_;
    } else {
        t = math::Clamp(time, 0.0f, duration_);
    }
    float f = t * frameRate_;
    key = static_cast<int>(f);
    // Reached at the end of a clip that plays once, or when rounding puts a wrapped time on
    // duration_; the zero blend keeps At from reading past the last key.
    if (key >= keyCount_ - 1) {
        key = keyCount_ - 1;
        blend = 0.0f;
        return;
    }
    blend = f - static_cast<float>(key);
}

Quat AnimationClip::At(const std::vector<Quat>& keys, int key, float blend) {
    if (keys.size() == 1) return keys[0];
    const Quat& a = keys[key];
    if (blend <= 0.0f) return a;
    const Quat& b = keys[key + 1];
    return glm::normalize(Quat(a.w + (b.w - a.w) * blend, a.x + (b.x - a.x) * blend,
                               a.y + (b.y - a.y) * blend, a.z + (b.z - a.z) * blend));
}

Vec3 AnimationClip::At(const std::vector<Vec3>& keys, int key, float blend) {
    if (keys.size() == 1) return keys[0];
    if (blend <= 0.0f) return keys[key];
    return keys[key] + (keys[key + 1] - keys[key]) * blend;
}

void AnimationClip::Accumulate(float time, float weight, PoseAccumulator& acc) const {
    if (weight <= 0.0f) return;
    int key;
    float blend;
    Locate(time, key, blend);
    for (size_t b = 0; b < tracks_.size(); ++b) {
        if (!acc.Uses(static_cast<int>(b))) continue;
        const Track& t = tracks_[b];
        acc.Add(static_cast<int>(b), At(t.rotations, key, blend), At(t.positions, key, blend), weight);
    }
    acc.AddTotal(weight);
}

void AnimationClip::Sample(float time, Pose& out) const {
    out.Resize(static_cast<int>(tracks_.size()));
    int key;
    float blend;
    Locate(time, key, blend);
    for (size_t b = 0; b < tracks_.size(); ++b) {
        out.rotations[b] = At(tracks_[b].rotations, key, blend);
        out.positions[b] = At(tracks_[b].positions, key, blend);
    }
}
