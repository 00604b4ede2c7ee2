#pragma once
// A curve over time of keyframes with tangents (cubic Hermite between keys),
// clamped at both ends: falloffs, recoil envelopes, fades. In content a curve
// is a list of keys, each [time, value] or [time, value, inTangent, outTangent];
// keys given without tangents get smooth ones from their neighbours.
#include <vector>

#include "platform/core/Fields.h"

class AnimationCurve {
public:
    struct Key {
        float time = 0, value = 0;
        float inTangent = 0, outTangent = 0;
    };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Key> keys) : keys_(std::move(keys)) {}
    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float value) { return Linear(0, value, 1, value); }

    // The value at `time`; the first key's value before it and the last's after it; 0 with no keys.
    float Evaluate(float time) const;
    const std::vector<Key>& Keys() const { return keys_; }
    void SetKeys(std::vector<Key> keys) { keys_ = std::move(keys); }

private:
    std::vector<Key> keys_;
};

template <>
struct FieldTraits<AnimationCurve> {
    static constexpr bool HAS_REFS = false;
    static bool Read(const ContentValue& v, AnimationCurve& out, ReadContext& ctx);
    static std::string Describe(const AnimationCurve& c);
};
