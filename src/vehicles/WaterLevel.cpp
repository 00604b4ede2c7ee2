#include "vehicles/WaterLevel.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/terrain/Terrain.h"

void WaterLevel::Awake() {
    markerHeight_ = transform().Position().y;
    markers_.push_back(this);
    height = markerHeight_;
    // A level's objects all exist before the first of them wakes, so its
    // terrain is found whatever the order of the level file.
    if (Scene* scene = GetScene())
        for (Terrain* t : scene->FindObjectsOfType<Terrain>(true)) terrains_.emplace_back(t);
    ShowOnTerrains(height);
}

void WaterLevel::OnDestroy() {
    bool inCharge = !markers_.empty() && markers_.back() == this;
    std::erase(markers_, this);
    if (!inCharge) return;
    height = markers_.empty() ? 0.0f : markers_.back()->markerHeight_;
    ShowOnTerrains(markers_.empty() ? std::nullopt : std::optional<float>(height));
}

void WaterLevel::ShowOnTerrains(std::optional<float> surface) {
    for (const Ref<Terrain>& ref : terrains_)
        if (Terrain* t = ref.Get()) {
            t->hasWater = surface.has_value();
            if (surface) t->waterHeight = *surface;
        }
}
