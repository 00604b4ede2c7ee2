#include "ai/AiActorController.h"
#include "ai/CoverManager.h"
#include "match/GameTypes.h"

void RegisterAiTypes() {
    TypeRegistry::Register<AiActorController>();
    TypeRegistry::Register<CoverManager>();
}
