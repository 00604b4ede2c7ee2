#include "player/FpsActorController.h"

void FpsActorController::DisableCameras() {}
void FpsActorController::DisableAudioListener() {}
void FpsActorController::OpenLoadoutWhileDead() {}
