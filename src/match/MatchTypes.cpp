/*
 * Nests the registrations: RegisterAllTypes adds the engine layer's classes and then calls
 * RegisterGameTypes, which runs one function per game folder, the match folder's own list among
 * them. Calling only RegisterGameTypes leaves out the engine classes.
 */
#include "match/ActorManager.h"
#include "match/ActorSpawner.h"
#include "match/CapturePoint.h"
#include "match/GameManager.h"
#include "match/GameTypes.h"
#include "match/GotoMe.h"
#include "match/LevelBounds.h"
#include "match/LevelTester.h"
#include "match/ManagerSpawner.h"
#include "match/RestartLevel.h"
#include "match/ScoreUi.h"
#include "match/SpawnPoint.h"
#include "match/Spawner.h"
#include "match/util/Lifetime.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/terrain/TerrainTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/WidgetTypes.h"

// A new component class of this folder needs a line here before content can name it. A derived
// class is listed itself, as CapturePoint is beside its base SpawnPoint.
void RegisterMatchTypes() {
    TypeRegistry::Register<GameManager>();
    TypeRegistry::Register<ActorManager>();
    TypeRegistry::Register<ManagerSpawner>();
    TypeRegistry::Register<LevelTester>();
    TypeRegistry::Register<RestartLevel>();
    TypeRegistry::Register<GotoMe>();
    TypeRegistry::Register<LevelBounds>();
    TypeRegistry::Register<Lifetime>();
    TypeRegistry::Register<SpawnPoint>();
    TypeRegistry::Register<CapturePoint>();
    TypeRegistry::Register<ScoreUi>();
    TypeRegistry::Register<ActorSpawner>();
    TypeRegistry::Register<Spawner>();
}

void RegisterGameTypes() {
    RegisterMatchTypes();
    RegisterActorTypes();
    RegisterAiTypes();
    RegisterPlayerTypes();
    RegisterWeaponTypes();
    RegisterVehicleTypes();
    RegisterUiTypes();
    RegisterEnvironmentTypes();
}

void RegisterAllTypes() {
    RegisterTerrainTypes();
    RegisterPhysicsTypes();
    RegisterNavigationTypes();
    RegisterAnimationTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
    RegisterWidgetTypes();
    RegisterGameTypes();
}
