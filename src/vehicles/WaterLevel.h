#pragma once
// The level's water: one horizontal plane whose height a marker object fixes.
// Everything that asks whether something is in water compares a height with it.
#include "platform/core/Component.h"

class WaterLevel : public Component {
    FRONTLINE_COMPONENT(WaterLevel, Component)
public:
    // m, world y of the surface; 0 until a marker exists (the last created wins).
    static inline float height = 0.0f;

    // At or below the surface (a point exactly on it is in water).
    static bool InWater(const Vec3& position) { return position.y <= height; }
    // m below the surface: positive under water, negative above.
    static float Depth(const Vec3& position) { return height - position.y; }

protected:
    void Awake() override {
        height = transform().Position().y;
        marker_ = true;
    }
    // A level that goes takes its water with it.
    void OnDestroy() override {
        if (marker_) height = 0.0f;
    }

private:
    bool marker_ = false;
};
