/*
 * Ties each saved navigation setting's name to its member and gives the ones with limits a range
 * test plus the text that explains the limit. DeclareFields runs through the table once; settings
 * added with plain Add carry no test here.
 */
#include "platform/navigation/NavMeshSettings.h"

#include "platform/terrain/CheckedField.h"

void NavMeshSettings::DeclareFields(FieldTable<NavMeshSettings>& f) {
    using S = NavMeshSettings;
    // Shared by the fields that must be strictly above zero. NaN fails this comparison, as it
    // fails the range tests below.
    auto positive = [](float v) { return v > 0.0f; };
    AddCheckedField(
        f, "cellSize", &S::cellSize, [](float v) { return v >= 0.05f && v <= 2.0f; },
        "must be from 0.05 to 2 m");
    AddCheckedField(
        f, "cellHeight", &S::cellHeight, [](float v) { return v >= 0.02f && v <= 1.0f; },
        "must be from 0.02 to 1 m");
    // Counted in cells, so the width in metres depends on cellSize: 16 cells of 0.05 m make a 0.8
    // m tile.
    AddCheckedField(
        f, "tileSize", &S::tileSize, [](int v) { return v >= 16 && v <= 1024; },
        "must be from 16 to 1024 cells");
    AddCheckedField(f, "agentRadius", &S::agentRadius, positive, "must be above 0 m");
    AddCheckedField(f, "agentHeight", &S::agentHeight, positive, "must be above 0 m");
    AddCheckedField(
        f, "agentMaxClimb", &S::agentMaxClimb, [](float v) { return v >= 0.0f; }, "must be 0 m or more");
    // The upper end is exclusive: 89.9 passes, 90 does not.
    AddCheckedField(
        f, "agentMaxSlope", &S::agentMaxSlope, [](float v) { return v >= 0.0f && v < 90.0f; },
        "must be from 0 to 90 degrees");
    AddCheckedField(
        f, "edgeMaxLength", &S::edgeMaxLength, [](float v) { return v >= 0.0f; }, "must be 0 m or more");
    AddCheckedField(f, "edgeMaxError", &S::edgeMaxError, positive, "must be above 0");
    f.Add("regionMinSize", &S::regionMinSize).Add("regionMergeSize", &S::regionMergeSize);
    // A polygon needs three corners, and Detour's stock polygon format holds at most six.
    AddCheckedField(
        f, "vertsPerPoly", &S::vertsPerPoly, [](int v) { return v >= 3 && v <= 6; }, "must be from 3 to 6");
    f.Add("detailSampleDistance", &S::detailSampleDistance)
        .Add("detailSampleMaxError", &S::detailSampleMaxError)
        .Add("layerMask", &S::layerMask)
        .Add("maxWaterDepth", &S::maxWaterDepth)
        .Add("shallowWaterCost", &S::shallowWaterCost);
    AddCheckedField(
        f, "boatRadius", &S::boatRadius, [](float v) { return v >= 0.0f && v <= 10.0f; },
        "must be from 0 to 10 m");
}
