/*
 * Hands the render module's component classes to the TypeRegistry, one call per class. Nothing
 * here discovers classes by itself, so a new component needs its header included and its own
 * Register line in RegisterRenderTypes.
 */
#include "platform/render/RenderTypes.h"

#include "platform/render/Camera.h"
#include "platform/render/LevelLighting.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/render/WaterSurface.h"

void RegisterRenderTypes() {
    TypeRegistry::Register<Camera>();
    TypeRegistry::Register<Light>();
    TypeRegistry::Register<MeshRenderer>();
    TypeRegistry::Register<ParticleSystem>();
    TypeRegistry::Register<SkinnedMeshRenderer>();
    TypeRegistry::Register<TerrainRenderer>();
    TypeRegistry::Register<WaterSurface>();
    TypeRegistry::Register<LevelLighting>();
}
