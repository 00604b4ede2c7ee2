#pragma once
// A place where soldiers of its owning team come back into the battle. Spawn
// points link to neighbours; one bordering a point of another owner is on the
// front line. Capture points are spawn points that can change owner.
#include <vector>

#include "platform/core/Component.h"

class SpawnPoint : public Component {
    FRONTLINE_COMPONENT(SpawnPoint, Component)
public:
    static constexpr float RANDOM_RADIUS = 3.0f;  // m around the point for spawns without a container

    int owner = -1;                                    // owning team 0 or 1; -1 no owner
    int maxSquadSize = 5;                              // upper bound for squads formed from bots spawned here
    std::vector<Ref<SpawnPoint>> adjacentSpawnPoints;  // neighbours on the map graph (one way per list)
    Ref<Object> spawnpointContainer;                   // optional: each child is one exact spawn spot

    virtual Vec3 GetSpawnPosition();
    virtual bool IsSafe();
    virtual float GotoRadius();
    virtual bool IsFrontLine();
    Vec3 RandomPosition();
    Vec3 RandomSpawnPointPosition();

    static void DeclareFields(FieldTable<SpawnPoint>& f);

protected:
    void Awake() override;
    // Hides the renderers under a spot container (the spots are editor markers).
    static void HideMarkers(Object* container);
};
