#include "match/GameTypes.h"
#include "player/FpsActorController.h"

void RegisterPlayerTypes() {
    TypeRegistry::Register<FpsActorController>();
}
