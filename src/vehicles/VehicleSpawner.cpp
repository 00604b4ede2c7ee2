/*
 * Start and the countdown both lead to SpawnVehicle, which launches the SpawnAttempt routine.
 * FirstDriverEntered and VehicleDied then decide by respawnType whether another countdown begins.
 * The two halves share lastSpawnedVehicle and its used flag, which each spawn resets. Awake has to
 * run before the first attempt, because it sets the radius of the clearance test.
 */
#include "vehicles/VehicleSpawner.h"

#include "match/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "vehicles/Vehicle.h"

void VehicleSpawner::DeclareFields(FieldTable<VehicleSpawner>& f) {
    f.Add("spawnTime", &VehicleSpawner::spawnTime)
        .Add("respawnType", &VehicleSpawner::respawnType)
        .Add("template", &VehicleSpawner::vehicleTemplate)
        .Add("marker", &VehicleSpawner::marker);
    f.Operation("SpawnVehicle", &VehicleSpawner::SpawnVehicle);
}

void VehicleSpawner::Awake() {
    if (Object* m = marker.Get()) m->SetActive(false);
    for (MeshRenderer* r : object().GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(false);
    // Measured on the template itself, before anything is instantiated: an avoidanceSize of 3 by 4
    // gives a radius of 5 m. The radius stays 0 when no template or no Vehicle is found.
    collisionCheckRadius = 0.0f;
    if (vehicleTemplate.IsSet())
        if (const Object* prototype = Engine::Current().templates.Get(vehicleTemplate))
            if (const Vehicle* v = prototype->GetComponentInChildren<Vehicle>(true))
                collisionCheckRadius = math::Length(Vec3(v->avoidanceSize.x, v->avoidanceSize.y, 0.0f));
}

void VehicleSpawner::Start() {
    SpawnVehicle();
}

void VehicleSpawner::SpawnVehicle() {
    // Tested here rather than in Start, so that replacements arriving through Invoke obey it too.
    if (GameManager::instance && GameManager::instance->noVehicles) return;
    StartRoutine(SpawnAttempt());
}

void VehicleSpawner::StartSpawnCountdown() {
    Invoke("SpawnVehicle", spawnTime);
}

bool VehicleSpawner::SpawnIsBlocked() const {
    return Physics::CheckSphere(transform().Position(), collisionCheckRadius, SPAWN_BLOCK_MASK);
}

// A clear area gets its vehicle without any wait; a blocked one is tested again after each pause.
Routine VehicleSpawner::SpawnAttempt() {
    while (SpawnIsBlocked()) co_await Wait::Seconds(BLOCKED_RETRY_TIME);
    const Transform& t = transform();
    Object* o = Instantiate(vehicleTemplate, t.Position(), t.Rotation());
    Vehicle* v = o ? o->GetComponentInChildren<Vehicle>() : nullptr;
    if (!v) {
        // The copy without a Vehicle is removed, and the routine ends without a retry.
        if (o) ::Destroy(*o);
        if (Engine::Exists())
            Engine::Current().ReportContentError("vehicle spawner \"" + object().name + "\": template \"" +
                                                 vehicleTemplate.name + "\" has no Vehicle");
        co_return;
    }
    lastSpawnedVehicle = Ref<Vehicle>(v);
    v->SetSpawner(this);
    lastSpawnedVehicleHasBeenUsed = false;
    ++spawned;
    EventLog::Write("vehicle_spawn", {{"vehicle", v->id},
                                      {"kind", v->Kind()},
                                      {"template", vehicleTemplate.name},
                                      {"spawner", object().name},
                                      {"pos", v->transform().Position()}});
}

void VehicleSpawner::FirstDriverEntered(Vehicle* vehicle) {
    // A vehicle that has since been replaced as the latest starts no countdown.
    if (lastSpawnedVehicle != vehicle) return;
    lastSpawnedVehicleHasBeenUsed = true;
    if (respawnType == RespawnType::AfterMoved) StartSpawnCountdown();
}

void VehicleSpawner::VehicleDied(Vehicle* vehicle) {
    switch (respawnType) {
        case RespawnType::AfterDestroyed:
            StartSpawnCountdown();
            break;
        case RespawnType::AfterMoved:
            // A used vehicle already had its countdown started by FirstDriverEntered; one
            // destroyed unused would otherwise get no replacement.
            if (lastSpawnedVehicle == vehicle && !lastSpawnedVehicleHasBeenUsed) StartSpawnCountdown();
            break;
        case RespawnType::Never:
            break;
    }
}
