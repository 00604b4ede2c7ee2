/*
 * Answers where the player spawns next, from the stored choice or the team's front line.
 */
#include "ui/MinimapUi.h"

#include "match/ActorManager.h"
#include "match/SpawnPoint.h"
#include "player/FpsActorController.h"
#include "ui/LoadoutUi.h"

void MinimapUi::AddActorBlip(Actor*) {}
void MinimapUi::UpdateSpawnPointButtons() {}

SpawnPoint* MinimapUi::SelectedSpawnPoint() {
    if (LoadoutUi::IsOpen()) return nullptr;
    SpawnPoint* chosen = instance ? instance->selectedSpawnPoint.Get() : nullptr;
    if (!chosen) return ActorManager::RandomFrontlineSpawnPointForTeam(FpsActorController::playerTeam);
    // Any owner but the player's team counts as lost. The choice is kept, so each call made
    // meanwhile counts as another showing.
    if (chosen->owner != FpsActorController::playerTeam) LoadoutUi::Show();
    return chosen;
}

void MinimapUi::SelectSpawnPoint(SpawnPoint* spawnPoint) {
    selectedSpawnPoint = Ref<SpawnPoint>(spawnPoint);
}
