#include "ui/MinimapUi.h"

void MinimapUi::AddActorBlip(Actor*) {}
void MinimapUi::UpdateSpawnPointButtons() {}
SpawnPoint* MinimapUi::SelectedSpawnPoint() {
    return nullptr;
}
