/*
 * Adds the AI's controller, cover and forced-target types to the TypeRegistry, but only when
 * RegisterAiTypes is called: nothing here registers itself.
 */
#include "ai/AiActorController.h"
#include "ai/CoverManager.h"
#include "ai/CoverPlacer.h"
#include "ai/CoverPoint.h"
#include "ai/ForcedAiTarget.h"
#include "match/GameTypes.h"

void RegisterAiTypes() {
    TypeRegistry::Register<AiActorController>();
    TypeRegistry::Register<CoverManager>();
    TypeRegistry::Register<CoverPoint>();
    TypeRegistry::Register<CoverPlacer>();
    TypeRegistry::Register<ForcedAiTarget>();
}
