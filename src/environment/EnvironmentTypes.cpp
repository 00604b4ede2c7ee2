/*
 * Registers component types with TypeRegistry through one function that names each class
 * explicitly, so a new component needs its own line here. The classes are passed as template
 * arguments, and the headers that define them are included for that.
 */
#include "environment/CameraPosition.h"
#include "environment/CellBlock.h"
#include "environment/DetailObjectQuality.h"
#include "environment/FollowMainCamera.h"
#include "environment/ForceRenderQueue.h"
#include "environment/LevelMiniature.h"
#include "environment/Lighthouse.h"
#include "environment/MaterialColorChanger.h"
#include "environment/PositionLight.h"
#include "environment/QualitySwitcher.h"
#include "environment/ReflectionProber.h"
#include "environment/Rocky.h"
#include "environment/Rotate.h"
#include "environment/SceneryCamera.h"
#include "environment/Stairways.h"
#include "environment/TerrainTexturer.h"
#include "environment/TimeOfDay.h"
#include "environment/UvAutoScroll.h"
#include "environment/VertexRedToAlpha.h"
#include "match/GameTypes.h"

// Only components are listed. TimeOfDay::Atmosphere has its own DeclareFields but no entry, since
// it is reached as the type of the nightAtmosphere field.
void RegisterEnvironmentTypes() {
    TypeRegistry::Register<TimeOfDay>();
    TypeRegistry::Register<ReflectionProber>();
    TypeRegistry::Register<SceneryCamera>();
    TypeRegistry::Register<DetailObjectQuality>();
    TypeRegistry::Register<QualitySwitcher>();
    TypeRegistry::Register<Lighthouse>();
    TypeRegistry::Register<Rotate>();
    TypeRegistry::Register<UvOffset>();
    TypeRegistry::Register<UvAutoScroll>();
    TypeRegistry::Register<VertexRedToAlpha>();
    TypeRegistry::Register<MaterialColorChanger>();
    TypeRegistry::Register<ForceRenderQueue>();
    TypeRegistry::Register<FollowMainCamera>();
    // This type, Stairways, Rocky, CameraPosition and CellBlock have no behaviour, but a level may
    // carry them, so they are registered too.
    TypeRegistry::Register<TerrainTexturer>();
    TypeRegistry::Register<Stairways>();
    TypeRegistry::Register<Rocky>();
    TypeRegistry::Register<CameraPosition>();
    TypeRegistry::Register<LevelMiniature>();
    TypeRegistry::Register<CellBlock>();
    TypeRegistry::Register<PositionLight>();
}
