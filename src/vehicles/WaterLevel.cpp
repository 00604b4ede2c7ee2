#include "vehicles/WaterLevel.h"

#include <algorithm>

void WaterLevel::Awake() {
    markerHeight_ = transform().Position().y;
    markers_.push_back(this);
    height = markerHeight_;
}

void WaterLevel::OnDestroy() {
    bool inCharge = !markers_.empty() && markers_.back() == this;
    std::erase(markers_, this);
    if (inCharge) height = markers_.empty() ? 0.0f : markers_.back()->markerHeight_;
}
