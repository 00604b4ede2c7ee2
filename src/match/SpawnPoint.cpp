#include "match/SpawnPoint.h"

void SpawnPoint::DeclareFields(FieldTable<SpawnPoint>& f) {
    f.Add("owner", &SpawnPoint::owner)
        .Add("maxSquadSize", &SpawnPoint::maxSquadSize)
        .Add("adjacentSpawnPoints", &SpawnPoint::adjacentSpawnPoints)
        .Add("spawnpointContainer", &SpawnPoint::spawnpointContainer);
}

Vec3 SpawnPoint::GetSpawnPosition() {
    return transform().Position();
}
bool SpawnPoint::IsSafe() {
    return false;
}
float SpawnPoint::GotoRadius() {
    return 5.0f;
}

bool SpawnPoint::IsFrontLine() {
    for (const Ref<SpawnPoint>& p : adjacentSpawnPoints)
        if (p && p->owner != owner) return true;
    return false;
}
