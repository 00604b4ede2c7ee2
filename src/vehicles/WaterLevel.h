#pragma once
// The water plane of a level: one marker object fixes its height, and every
// "is this in water" question compares a height with it. Boats float by it,
// soldiers swim below it, AI drivers avoid it. The marker is the only place a
// level gives its water height: it hands it to the level's terrains, which draw
// the water and keep deep water out of the navigation mesh.
#include <optional>
#include <vector>

#include "platform/core/Component.h"

class Terrain;

class WaterLevel : public Component {
    FRONTLINE_COMPONENT(WaterLevel, Component)
public:
    // m, world height of the surface; 0 until a water marker exists.
    static inline float height = 0.0f;

    // At or below the surface (a point exactly on it is in water).
    static bool InWater(const Vec3& position) { return position.y <= height; }
    // m below the surface: positive under water, negative above.
    static float Depth(const Vec3& position) { return height - position.y; }

protected:
    // The marker created last sets the height to its world y.
    void Awake() override;
    // When the marker in charge goes (its level unloads), the one created before it
    // takes over, or the height returns to 0: a stale plane never floods the next level.
    void OnDestroy() override;

private:
    // The terrains found when created show water at `surface`, or none.
    void ShowOnTerrains(std::optional<float> surface);

    static inline std::vector<WaterLevel*> markers_;
    float markerHeight_ = 0.0f;
    std::vector<Ref<Terrain>> terrains_;  // of this marker's scene
};
