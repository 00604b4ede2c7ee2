/*
 * Holds numeric settings with their defaults and publishes them by name through DeclareFields; it
 * has no behaviour of its own.
 */
#pragma once
// Authoring tool settings a level may carry; nothing reads them while the game runs.
#include "platform/core/Component.h"

class TerrainTexturer : public Component {
    FRONTLINE_COMPONENT(TerrainTexturer, Component)
public:
    float patchinessFrequency = 10, detailAmount = 4, oceanFloorHeight = 5, oceanFloorSmear = 3;
    float rubbleAmount = 0.1f, otherDetailChance = 0.1f;
    // The members are all floats, so a name paired with the wrong one would still compile; keep
    // each pair matched when editing.
    static void DeclareFields(FieldTable<TerrainTexturer>& f) {
        f.Add("patchinessFrequency", &TerrainTexturer::patchinessFrequency)
            .Add("detailAmount", &TerrainTexturer::detailAmount)
            .Add("oceanFloorHeight", &TerrainTexturer::oceanFloorHeight)
            .Add("oceanFloorSmear", &TerrainTexturer::oceanFloorSmear)
            .Add("rubbleAmount", &TerrainTexturer::rubbleAmount)
            .Add("otherDetailChance", &TerrainTexturer::otherDetailChance);
    }
};
