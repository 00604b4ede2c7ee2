#pragma once
// Scales the terrain's grass and trees by the vegetation options: density
// (trees and grass vanish entirely below 0.01) and draw distance, as shares of
// what the level authored.
#include "platform/core/Component.h"

class TerrainRenderer;

class DetailObjectQuality : public Component {
    FRONTLINE_COMPONENT(DetailObjectQuality, Component)
public:
    static constexpr float MIN_DENSITY = 0.01f;  // below this no trees or foliage are drawn

    static inline DetailObjectQuality* instance = nullptr;

    Ref<TerrainRenderer> terrain;  // the level's terrain (the scene's first when not authored)
    float maxDensity = 1.0f;       // the terrain's authored grass density, remembered when created
    float maxDistance = 70.0f;     // m, its authored grass distance

    // Applies the options' vegetation density (0..1) and distance (0..1 of maxDistance);
    // when created it applies the current options (OptionsUi::GetOptions).
    void Apply(float vegetationDensity, float vegetationDistance);

    static void DeclareFields(FieldTable<DetailObjectQuality>& f);

protected:
    void Awake() override;
    void OnDestroy() override;
};
