#include "match/LevelBounds.h"

void LevelBounds::Awake() {
    instance = this;
    bounds.center = transform().Position();
    bounds.size = transform().LocalScale();
    // Its renderer (an editor aid) is hidden by the level's own content: nothing is drawn here.
}

void LevelBounds::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool LevelBounds::IsInside(const Vec3& point) {
    return !instance || instance->bounds.Contains(point);
}
