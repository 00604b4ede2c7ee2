#pragma once
// Registers the terrain module's component classes (Terrain, SnapToTerrain).
void RegisterTerrainTypes();
