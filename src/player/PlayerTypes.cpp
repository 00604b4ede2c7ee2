/*
 * Enters the player-side component types into the TypeRegistry, one templated call per type; a
 * type that has no call in RegisterPlayerTypes is not registered by it.
 */
#include "match/GameTypes.h"
#include "player/CameraSway.h"
#include "player/FirstPersonMotor.h"
#include "player/FpsActorController.h"
#include "player/ObserverCamera.h"
#include "player/OnlookerCamera.h"
#include "player/PlayerFpParent.h"
#include "player/RotationBtn.h"

void RegisterPlayerTypes() {
    TypeRegistry::Register<FpsActorController>();
    TypeRegistry::Register<FirstPersonMotor>();
    TypeRegistry::Register<PlayerFpParent>();
    TypeRegistry::Register<RotationBtn>();
    TypeRegistry::Register<CameraSway>();
    TypeRegistry::Register<OnlookerCamera>();
}
