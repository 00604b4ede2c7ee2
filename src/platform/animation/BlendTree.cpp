/*
 * Turns a parameter value into one weight per child clip, plus a playback factor. Adding a child
 * rebuilds the lookup tables: child indices sorted by threshold for 1D, and rings sorted by
 * radius, with their children sorted by angle, for 2D. Weights searches those tables and relies on
 * their sort orders, but it writes the result in the order the children were added.
 */
#include "platform/animation/BlendTree.h"

#include <algorithm>
#include <numeric>

#include "platform/animation/AnimationClip.h"

namespace {
constexpr float RADIUS_TOLERANCE = 1e-3f;
constexpr float TWO_PI = 2.0f * math::PI;
}  // namespace

BlendTree::BlendTree(Type type, std::string parameterX, std::string parameterY)
    : type_(type), parameterX_(std::move(parameterX)), parameterY_(std::move(parameterY)) {}

void BlendTree::Add1D(const AnimationClip& clip, float threshold) {
    Child c;
    c.clip = &clip;
    c.threshold = threshold;
    children_.push_back(c);
    Rebuild();
}

void BlendTree::Add2D(const AnimationClip& clip, Vec2 position) {
    Child c;
    c.clip = &clip;
    c.position = position;
    children_.push_back(c);
    Rebuild();
}

bool BlendTree::Loop() const {
    for (const Child& c : children_)
        if (c.clip && c.clip->Loop()) return true;
    return false;
}

void BlendTree::Rebuild() {
    const int n = static_cast<int>(children_.size());
    order1D_.resize(n);
    std::iota(order1D_.begin(), order1D_.end(), 0);
    // Stable, so children with equal thresholds keep the order they were added in.
    std::stable_sort(order1D_.begin(), order1D_.end(),
                     [&](int a, int b) { return children_[a].threshold < children_[b].threshold; });

    rings_.clear();
    for (int i = 0; i < n; ++i) {
        float r = glm::length(children_[i].position);
        // A ring takes its radius from the first child that falls in it; later ones within the
        // tolerance join it, so (0, 1) and (0.7071, 0.7071) share a ring.
        auto it = std::find_if(rings_.begin(), rings_.end(), [&](const Ring& ring) {
            return std::fabs(ring.radius - r) < RADIUS_TOLERANCE;
        });
        if (it == rings_.end()) {
            rings_.push_back({r, {}, {}});
            it = rings_.end() - 1;
        }
        it->children.push_back(i);
    }
    std::sort(rings_.begin(), rings_.end(), [](const Ring& a, const Ring& b) { return a.radius < b.radius; });
    for (Ring& ring : rings_) {
        auto angle = [&](int i) { return std::atan2(children_[i].position.x, children_[i].position.y); };
        std::sort(ring.children.begin(), ring.children.end(),
                  [&](int a, int b) { return angle(a) < angle(b); });
        ring.angles.clear();
        for (int i : ring.children) ring.angles.push_back(angle(i));
    }
}

float BlendTree::Weights(Vec2 value, std::vector<float>& weights) const {
    weights.assign(children_.size(), 0.0f);
    // Needed before the front() and back() calls below, which require at least one child.
    if (children_.empty()) return 1.0f;

    if (type_ == Type::Simple1D) {
        float v = value.x;
        const Child& first = children_[order1D_.front()];
        const Child& last = children_[order1D_.back()];
        if (v <= first.threshold) {
            weights[order1D_.front()] = 1.0f;
        } else if (v >= last.threshold) {
            weights[order1D_.back()] = 1.0f;
        } else {
            for (size_t k = 0; k + 1 < order1D_.size(); ++k) {
                float a = children_[order1D_[k]].threshold, b = children_[order1D_[k + 1]].threshold;
                if (v >= a && v <= b) {
                    // With thresholds 0 and 2 and v = 0.5, t is 0.25 and the weights are 0.75 and
                    // 0.25.
                    float t = b > a ? (v - a) / (b - a) : 0.0f;
                    weights[order1D_[k]] = 1.0f - t;
                    weights[order1D_[k + 1]] = t;
                    // Without this stop, v = 1 on thresholds 0, 1, 1, 2 would end with both middle
                    // children at weight 1.
                    break;
                }
            }
        }
        return 1.0f;
    }

    // Directional 2D.
    const float r = glm::length(value);
    // Measured from +y toward +x, as in Rebuild: (1, 0) gives pi/2. The search in ring.angles
    // needs both to use the same convention.
    const float theta = r > 1e-6f ? std::atan2(value.x, value.y) : 0.0f;
    auto addRing = [&](const Ring& ring, float w) {
        if (w <= 0.0f) return;
        const size_t m = ring.children.size();
        // Direction means nothing at the origin, and a lone child has no neighbour, so the weight
        // is shared equally.
        if (m == 1 || ring.radius < RADIUS_TOLERANCE) {
            for (int c : ring.children) weights[c] += w / static_cast<float>(m);
            return;
        }
        // The neighbours on either side of theta, wrapping around the circle.
        size_t hi = std::upper_bound(ring.angles.begin(), ring.angles.end(), theta) - ring.angles.begin();
        // Example with children at -90, 0, 90 and 180 degrees and theta = -135: hi is 0, so a is
        // the child at 180 and b the one at -90. The span of -270 becomes 90, the offset of -315
        // becomes 45, and both get half.
        size_t a = (hi + m - 1) % m, b = hi % m;
        float span = ring.angles[b] - ring.angles[a];
        float off = theta - ring.angles[a];
        if (span <= 0.0f) span += TWO_PI;
        if (off < 0.0f) off += TWO_PI;
        float t = span > 1e-6f ? math::Clamp01(off / span) : 0.0f;
        weights[ring.children[a]] += w * (1.0f - t);
        weights[ring.children[b]] += w * t;
    };

    const Ring& outer = rings_.back();
    if (r >= outer.radius) {
        addRing(outer, 1.0f);
        // With an outer radius of 5, r = 6 plays at 1.2, while r = 10 would give 2 and is held at
        // MAX_SPEED_UP.
        return outer.radius > RADIUS_TOLERANCE ? std::min(r / outer.radius, MAX_SPEED_UP) : 1.0f;
    }
    if (r <= rings_.front().radius) {
        addRing(rings_.front(), 1.0f);
        return 1.0f;
    }
    for (size_t k = 0; k + 1 < rings_.size(); ++k) {
        const Ring& in = rings_[k];
        const Ring& out = rings_[k + 1];
        if (r >= in.radius && r <= out.radius) {
            // The divisor is not zero, because Rebuild merges radii closer than the tolerance into
            // one ring.
            float t = (r - in.radius) / (out.radius - in.radius);
            addRing(in, 1.0f - t);
            addRing(out, t);
            break;
        }
    }
    return 1.0f;
}
