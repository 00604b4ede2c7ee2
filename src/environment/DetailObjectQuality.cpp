#include "environment/DetailObjectQuality.h"

#include "platform/core/Scene.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/settings/SettingsStore.h"

void DetailObjectQuality::DeclareFields(FieldTable<DetailObjectQuality>& f) {
    f.Add("terrain", &DetailObjectQuality::terrain);
}

void DetailObjectQuality::Awake() {
    instance = this;
    if (!terrain) terrain = GetScene()->FindObjectOfType<TerrainRenderer>();
    if (TerrainRenderer* t = terrain.Get()) {
        maxDensity = t->detailObjectDensity;
        maxDistance = t->detailObjectDistance;
    }
    Apply(StoredDensity(), StoredDistance());
}

void DetailObjectQuality::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void DetailObjectQuality::Apply(float vegetationDensity, float vegetationDistance) {
    TerrainRenderer* t = terrain.Get();
    if (!t) return;
    const float d = math::Clamp01(vegetationDensity);
    t->drawTreesAndFoliage = d >= MIN_DENSITY;
    t->detailObjectDistance = vegetationDistance * maxDistance;
    t->detailObjectDensity = d * maxDensity;
}

float DetailObjectQuality::StoredDensity() {
    // Fast quality (levels 0 and 1) keeps its own density, off by default.
    const bool fast = QualitySettings::GetQualityLevel() < 2;
    return math::Clamp01(SettingsStore::Current().GetFloat(
        fast ? "fast vegetation density" : "vegetation density", fast ? 0.0f : 0.5f));
}

float DetailObjectQuality::StoredDistance() {
    return math::Clamp01(SettingsStore::Current().GetFloat("vegetation distance", 0.7f));
}
