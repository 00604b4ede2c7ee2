/*
 * Awake records the terrain's authored density and distance before its own Apply overwrites them.
 * Apply scales those records rather than the current values, so repeated option changes do not
 * compound.
 */
#include "environment/DetailObjectQuality.h"

#include "platform/core/Scene.h"
#include "platform/render/TerrainRenderer.h"
#include "ui/OptionsUi.h"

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
    const OptionsUi::Options& options = OptionsUi::GetOptions();
    Apply(options.vegetationDensity, options.vegetationDistance);
}

void DetailObjectQuality::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void DetailObjectQuality::Apply(float vegetationDensity, float vegetationDistance) {
    TerrainRenderer* t = terrain.Get();
    if (!t) return;
    // Density is clamped here but distance is not: with 70 m authored, 0.5 gives 35 m and 1.5
    // would give 105 m.
    const float d = math::Clamp01(vegetationDensity);
    t->drawTreesAndFoliage = d >= MIN_DENSITY;
    t->detailObjectDistance = vegetationDistance * maxDistance;
    t->detailObjectDensity = d * maxDensity;
}
