/*
 * Adds the terrain module's component types to the type registry, one call each.
 */
#include "platform/terrain/TerrainTypes.h"

#include "platform/terrain/SnapToTerrain.h"
#include "platform/terrain/Terrain.h"

void RegisterTerrainTypes() {
    TypeRegistry::Register<Terrain>();
    TypeRegistry::Register<SnapToTerrain>();
}
