// AiActorController: vehicle use. Vehicles are registered with the actor
// registry, but bots neither board nor drive them: the queries answer for a
// battle on foot, and the routine keeps its place in the schedule so that the
// other routines' random draws come in the same order.
#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "ai/Squad.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavAgent.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"

std::vector<Vehicle*> AiActorController::NearbyNonFullVehicles() {
    // Bots board no vehicle, so none is a candidate.
    return {};
}

void AiActorController::GotoAndEnterVehicle(Vehicle* vehicle) {
    targetVehicle = Ref<Vehicle>(vehicle);
    if (vehicle) Goto(vehicle->transform().Position());
}

void AiActorController::LeaveVehicle() {
    targetVehicle.Reset();
}

bool AiActorController::HasTargetVehicle() const {
    return static_cast<bool>(targetVehicle);
}

void AiActorController::PushAntiStuckEvent() {
    if (recentAntiStuckEvents > 2) {
        if (squad) {
            squad->ExitVehicle();
            if (hasPath) squad->MoveTo(lastGotoPoint);
        }
        recentAntiStuckEvents = 0;
        CancelInvoke("PopAntiStuckEvent");
    }
    ++recentAntiStuckEvents;
    Invoke("PopAntiStuckEvent", 30.0f);
}

void AiActorController::PopAntiStuckEvent() {
    --recentAntiStuckEvents;
}

void AiActorController::StartSeated(Seat*) {
    // A bot only ever rides as a passenger: it neither leads nor flies.
    flying = false;
}

void AiActorController::EndSeated(const Vec3&, const Quat&) {
    flying = false;
}

Vec2 AiActorController::CarInput() {
    NavAgent* a = agent.Get();
    if (!a || !a->hasPath()) return Vec2(0.0f);
    Vec3 d = transform().InverseTransformDirection(a->steeringTarget() - transform().Position());
    return {math::Clamp(2.0f * d.x, -1.0f, 1.0f), math::Clamp(d.z, 0.0f, 1.0f)};
}

Vec4 AiActorController::HelicopterInput() {
    return Vec4(0.0f);
}

Routine AiActorController::AiVehicle() {
    co_await Wait::Seconds(Random::Range(FIRST_WAIT_MIN_SLOW, FIRST_WAIT_MAX_SLOW));
    for (;;) {
        co_await Wait::Seconds(AI_VEHICLE_PERIOD);
    }
}
