/*
 * Each swing first casts a sphere for a vehicle to mend, then always runs the base class's melee
 * strike, whether or not a vehicle was met. The vehicle returned by the repair step is not used
 * there.
 */
#include "weapons/Wrench.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/EventLog.h"
#include "platform/physics/Physics.h"
#include "ui/IngameUi.h"
#include "vehicles/Vehicle.h"

void Wrench::DeclareFields(FieldTable<Wrench>& f) {
    f.Add("repairHealth", &Wrench::repairHealth).Add("repairSound", &Wrench::repairSound);
}

Vehicle* Wrench::RepairStruckVehicle() {
    RaycastHit hit;
    if (!Physics::SphereCast(SwingOrigin(), radius, SwingDirection(), hit, range, VEHICLE_HIT_MASK))
        return nullptr;
    Vehicle* vehicle = hit.object ? hit.object->GetComponentInParent<Vehicle>() : nullptr;
    if (!vehicle) return nullptr;
    // Read before Repair changes it, so the log records the real gain of this swing and not the
    // nominal repairHealth.
    const float before = vehicle->health;
    bool repaired = vehicle->Repair(repairHealth);
    // Runs even when Repair returns false; only the sound and the log entry depend on it.
    HitSomething(hit.collider);
    if (repaired) {
        PlayOnce(repairSound);
        EventLog::Write("repair", {{"actor", user ? user->id : 0},
                                   {"vehicle", vehicle->id},
                                   {"amount", vehicle->health - before},
                                   {"health", vehicle->health}});
    }
    if (userIsPlayer && IngameUi::instance)
        IngameUi::instance->ShowVehicleBar(vehicle->GetHealthRatio(), true);
    return vehicle;
}

void Wrench::ShootMeleeRay() {
    RepairStruckVehicle();
    MeleeWeapon::ShootMeleeRay();
}
