/*
 * Picks spawn positions: a random child of the container when one is set, else a random ground
 * position near the point. CapturePoint falls back on the same choice when no contested spot
 * applies, and overrides the fixed IsSafe and GotoRadius answers given here.
 */
#include "match/SpawnPoint.h"

#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"

void SpawnPoint::DeclareFields(FieldTable<SpawnPoint>& f) {
    f.Add("owner", &SpawnPoint::owner)
        .Add("maxSquadSize", &SpawnPoint::maxSquadSize)
        .Add("adjacentSpawnPoints", &SpawnPoint::adjacentSpawnPoints)
        .Add("spawnpointContainer", &SpawnPoint::spawnpointContainer);
}

void SpawnPoint::Awake() {
    HideMarkers(spawnpointContainer.Get());
}

void SpawnPoint::HideMarkers(Object* container) {
    if (!container) return;
    for (MeshRenderer* r : container->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(false);
}

Vec3 SpawnPoint::GetSpawnPosition() {
    return spawnpointContainer ? RandomSpawnPointPosition() : RandomPosition();
}

Vec3 SpawnPoint::RandomPosition() {
    Vec3 u = Random::InsideUnitSphere();
    Vec3 p = transform().Position() + Vec3(RANDOM_RADIUS * u.x, 0.0f, RANDOM_RADIUS * u.z);
    // The ray starts 3 m above, so ground somewhat higher than the point is still found; on a miss
    // the position keeps the point's own height.
    RaycastHit hit;
    if (Physics::Raycast(p + Vec3(0, 3, 0), math::DOWN, hit, Physics::INFINITE_DISTANCE,
                         Layers::MASK_DEFAULT))
        return hit.point;
    return p;
}

Vec3 SpawnPoint::RandomSpawnPointPosition() {
    Transform& container = spawnpointContainer->transform();
    if (container.ChildCount() == 0) return RandomPosition();
    int i = Random::Range(0, static_cast<int>(container.ChildCount()));
    return container.Child(static_cast<size_t>(i)).Position();
}

bool SpawnPoint::IsSafe() {
    return false;
}
float SpawnPoint::GotoRadius() {
    return 5.0f;
}

bool SpawnPoint::IsFrontLine() {
    // An unowned neighbour of a held point counts as another owner too, and empty links are
    // skipped.
    for (const Ref<SpawnPoint>& p : adjacentSpawnPoints)
        if (p && p->owner != owner) return true;
    return false;
}
