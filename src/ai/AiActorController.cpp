#include "ai/AiActorController.h"

void AiActorController::SetupParameters() {}
