/*
 * Evaluates keyframe curves and reads them from content. Evaluate relies on keys sorted by time;
 * Read enforces that order and fills in missing tangents before handing over the keys, while
 * SetKeys and the constructor take them as given.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

// Equal times give slope 0 and act as a step: v0 up to t0, v1 after it.
AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // Both ends are handled above, so with sorted keys `next` has a key before it and is not
    // end().
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float dt = b.time - a.time;
    if (dt <= 0.0f) return b.value;
    float s = (time - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Hermite weights. Tangents are slopes per unit of time, so they are scaled by dt. For
    // Linear(0, 0, 2, 10) at time 1, s is 0.5, the two tangent terms (1.25 and -1.25) cancel, and
    // the result is 5.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

bool FieldTraits<AnimationCurve>::Read(const ContentValue& v, AnimationCurve& out, ReadContext& ctx) {
    if (!v.IsArray() || v.Size() == 0) {
        ctx.error = "expected a curve: a list of [time, value] keys";
        return false;
    }
    std::vector<AnimationCurve::Key> keys;
    std::vector<bool> hasTangents;
    for (size_t i = 0; i < v.Size(); ++i) {
        float k[4] = {0, 0, 0, 0};
        size_t count = 0;
        // Three numbers are refused because tangents come as a pair.
        if (!fields_detail::ReadFloats(v.At(i), k, 2, 4, count, ctx) || count == 3) {
            ctx.error = "key " + std::to_string(i) + ": expected [time, value] or [time, value, in, out]";
            return false;
        }
        if (!keys.empty() && k[0] <= keys.back().time) {
            ctx.error = "key " + std::to_string(i) + ": times must increase";
            return false;
        }
        keys.push_back({k[0], k[1], k[2], k[3]});
        hasTangents.push_back(count == 4);
    }
    // Smooth tangents where none were given: the slope between the neighbours.
    for (size_t i = 0; i < keys.size(); ++i) {
        if (hasTangents[i]) continue;
        // End keys use their single neighbour. Keys (0,0), (1,2), (3,3) get slopes 2, 1 and 0.5; a
        // lone key gets 0.
        size_t lo = i == 0 ? i : i - 1, hi = i + 1 < keys.size() ? i + 1 : i;
        float dt = keys[hi].time - keys[lo].time;
        float slope = dt > 0 ? (keys[hi].value - keys[lo].value) / dt : 0.0f;
        keys[i].inTangent = keys[i].outTangent = slope;
    }
    // `out` is changed only here, so a failed read leaves it alone.
    out.SetKeys(std::move(keys));
    return true;
}

std::string FieldTraits<AnimationCurve>::Describe(const AnimationCurve& c) {
    std::string s = "curve[";
    for (size_t i = 0; i < c.Keys().size(); ++i)
        s += (i ? ", " : "") + fields_detail::DescribeFloat(c.Keys()[i].time) + ":" +
             fields_detail::DescribeFloat(c.Keys()[i].value);
    return s + "]";
}
