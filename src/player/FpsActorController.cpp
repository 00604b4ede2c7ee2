#include "player/FpsActorController.h"

#include "actors/Actor.h"
#include "match/GameManager.h"

void FpsActorController::DeclareFields(FieldTable<FpsActorController>& f) {
    f.Operation("OpenLoadoutWhileDead", &FpsActorController::OpenLoadoutWhileDead);
}

void FpsActorController::DisableCameras() {}
void FpsActorController::EnableCameras() {}
void FpsActorController::DisableAudioListener() {}
void FpsActorController::OpenLoadoutWhileDead() {}
void FpsActorController::BulletFlyby(const Vec3&, float) {}

Vec3 FpsActorController::FacingDirection() {
    return transform().Forward();
}

SpawnPoint* FpsActorController::SelectedSpawnPoint() {
    // No loadout screen has been opened yet, so the player stays out of the battle.
    if (GameManager::instance && GameManager::instance->spectating) return nullptr;
    return nullptr;
}
