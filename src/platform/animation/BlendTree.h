#pragma once
// A blend of clips driven by one or two float parameters.
//
// Simple1D: children at thresholds on one parameter, linear between the two
// neighbours, clamped at the ends.
//
// Directional2D: children at positions (x, y) on two parameters, grouped in
// rings of equal radius (an optional single child at the origin is ring 0).
// Within a ring the weight goes to the two children on either side of the
// parameter's direction, by angle; between rings by radius. Past the outer
// ring the outer ring plays, sped up by radius / outer radius (at most
// MAX_SPEED_UP) so feet keep pace with the body.
//
// All children play at one shared normalised time; the tree's length is the
// weighted mean of its children's.
#include <string>
#include <vector>

#include "platform/core/Math.h"

class AnimationClip;

class BlendTree {
public:
    enum class Type { Simple1D, Directional2D };
    static constexpr float MAX_SPEED_UP = 1.6f;  // playback factor past the outer ring

    struct Child {
        const AnimationClip* clip = nullptr;
        float threshold = 0;  // Simple1D
        Vec2 position{0};     // Directional2D
    };

    BlendTree(Type type, std::string parameterX, std::string parameterY = {});

    Type GetType() const { return type_; }
    const std::string& ParameterX() const { return parameterX_; }
    const std::string& ParameterY() const { return parameterY_; }
    void Add1D(const AnimationClip& clip, float threshold);
    void Add2D(const AnimationClip& clip, Vec2 position);
    const std::vector<Child>& Children() const { return children_; }

    // Weights (one per child, summing to 1) for the parameter value; returns
    // the playback factor (1 except past a 2D tree's outer ring).
    float Weights(Vec2 value, std::vector<float>& weights) const;
    bool Loop() const;

private:
    struct Ring {
        float radius;
        std::vector<int> children;  // sorted by angle
        std::vector<float> angles;  // radians, atan2(x, y), ascending
    };
    void Rebuild();

    Type type_;
    std::string parameterX_, parameterY_;
    std::vector<Child> children_;
    std::vector<int> order1D_;  // children by threshold
    std::vector<Ring> rings_;   // by radius
};
