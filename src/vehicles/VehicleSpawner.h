#pragma once
// A marker in a level that makes one vehicle from its template at its own
// pose when the level starts, and replacements by one of three rules: after
// the vehicle is destroyed, after it has been driven away, or never. Each
// spawn waits until nothing (soldier, ragdoll, vehicle) stands in the way. A
// match set up without vehicles spawns nothing, replacements included.
//
// Idle → countdown (spawnTime) → waiting for a clear spawn area (1 s checks)
// → vehicle made → idle. Several countdowns may run at once; each makes its
// own vehicle.
#include "platform/core/Component.h"
#include "platform/physics/Layers.h"

class Vehicle;

class VehicleSpawner : public Component {
    FRONTLINE_COMPONENT(VehicleSpawner, Component)
public:
    enum class RespawnType { AfterDestroyed = 0, AfterMoved = 1, Never = 2 };

    static constexpr int SPAWN_BLOCK_MASK = Layers::MASK_ACTORS_AND_VEHICLES;
    static constexpr float BLOCKED_RETRY_TIME = 1.0f;  // s between checks of a blocked spawn area

    float spawnTime = 16.0f;  // s from the triggering event to the next spawn attempt
    RespawnType respawnType = RespawnType::AfterDestroyed;
    TemplateRef vehicleTemplate;  // must carry a Vehicle
    Ref<Object> marker;           // the marker model, hidden when the spawner is created
    Ref<Vehicle> lastSpawnedVehicle;
    bool lastSpawnedVehicleHasBeenUsed = false;
    float collisionCheckRadius = 0.0f;  // m, length of the template vehicle's avoidanceSize
    int spawned = 0;                    // vehicles made so far

    void SpawnVehicle();
    void StartSpawnCountdown();
    bool SpawnIsBlocked() const;
    void VehicleDied(Vehicle* vehicle);
    void FirstDriverEntered(Vehicle* vehicle);

    static void DeclareFields(FieldTable<VehicleSpawner>& f);

protected:
    void Awake() override;
    void Start() override;

private:
    Routine SpawnAttempt();
};

template <>
struct EnumNames<VehicleSpawner::RespawnType> {
    static constexpr std::array<const char*, 3> names{"AfterDestroyed", "AfterMoved", "Never"};
};
