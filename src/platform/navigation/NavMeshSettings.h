#pragma once
// How the navigation mesh is built. Units are metres and degrees; the Recast
// cell counts are derived from these. The agent follows the character motor
// (its radius, height, step height and slope limit), so bots walk exactly
// where the player can.
#include <cstdint>

#include "platform/core/Fields.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/Layers.h"

struct NavMeshSettings {
    float cellSize = 0.2f;    // m, horizontal voxel size
    float cellHeight = 0.1f;  // m, vertical voxel size
    int tileSize = 128;       // cells per tile side (25.6 m at 0.2 m)
    float agentRadius = CharacterMotor::DEFAULT_RADIUS;
    float agentHeight = CharacterMotor::DEFAULT_HEIGHT;
    float agentMaxClimb = CharacterMotor::DEFAULT_STEP_HEIGHT;
    float agentMaxSlope = CharacterMotor::DEFAULT_SLOPE_LIMIT;
    float edgeMaxLength = 12.0f;  // m, longest polygon edge along a border
    float edgeMaxError = 1.3f;    // cells, how far a border may stray from the voxels
    int regionMinSize = 8;        // cells per side: smaller islands are dropped (64 cells)
    int regionMergeSize = 20;     // cells per side: smaller regions merge (400 cells)
    int vertsPerPoly = 6;
    float detailSampleDistance = 6.0f;   // cells
    float detailSampleMaxError = 1.0f;   // cell heights
    int layerMask = Layers::MASK_LEVEL;  // static colliders on these layers are the walkable world
    // Water: ground whose surface lies deeper than this under the water line is
    // not walked (soldiers do not wade); shallower water (fords) costs more.
    float maxWaterDepth = 1.0f;  // m
    float shallowWaterCost = 3.0f;
    // Deeper water is open water for boats (AREA_WATER, at the surface), kept
    // this far from its shore so a hull steered along its edge stays afloat.
    float boatRadius = 2.0f;  // m

    bool operator==(const NavMeshSettings&) const = default;
    static void DeclareFields(FieldTable<NavMeshSettings>& f);
};
