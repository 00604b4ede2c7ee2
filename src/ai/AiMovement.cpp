// AiActorController: getting where the orders send the bot. The navigation
// agent on the soldier's object plans and steers; the body walks itself by
// Velocity() and the agent follows the body (its updatePosition is off).
#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "ai/CoverPoint.h"
#include "ai/Squad.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavAgent.h"

bool AiActorController::SeatedPassenger() const {
    // Passengers and gunners are carried; a driver still plans the way.
    return actor && actor->IsPassenger();
}

void AiActorController::Goto(const Vec3& targetPoint) {
    if (flying) {
        flightTargetPosition = targetPoint;
        hasFlightTarget = true;
        return;
    }
    if (SeatedPassenger()) return;
    if (NavAgent* a = agent.Get()) a->SetDestination(boatHelm_ ? BoatLanding(targetPoint) : targetPoint);
    lastGotoPoint = targetPoint;
}

void AiActorController::CancelPath() {
    if (NavAgent* a = agent.Get()) a->ResetPath();
    moveTimeoutAction.Start();
}

void AiActorController::RecalculatePath() {
    if (!hasPath) return;
    CancelPath();
    Goto(lastGotoPoint);
}

void AiActorController::PathDone() {
    if (CoverPoint* c = cover.Get()) {
        targetFacingDirection = c->transform().Rotation();
        inCover = true;
        stayInCoverAction.Start();
        StopSprint();
    }
    moveTimeoutAction.Start();
}

bool AiActorController::ShouldHavePath() const {
    if (SeatedPassenger() || inCover) return false;
    return squad && squad->hasAssignedOrder;
}

bool AiActorController::AtPathEnd() const {
    NavAgent* a = agent.Get();
    return a && a->hasPath() &&
           (a->hasArrived() || (!a->pathPending() && a->remainingDistance() <= a->stoppingDistance));
}

bool AiActorController::HasDestination() const {
    NavAgent* a = agent.Get();
    return a && a->hasPath() && !AtPathEnd();
}

Vec3 AiActorController::Velocity() {
    NavAgent* a = agent.Get();
    if (!a || !a->hasPath()) return Vec3(0.0f);
    const float nominal = IsSprinting() ? SPRINT_SPEED
                          : HasTarget() ? HAS_TARGET_WALK_SPEED
                                        : NORMAL_WALK_SPEED;
    fatigue = math::Clamp(fatigue + nominal * FATIGUE_GAIN * Time::deltaTime, 0.0f, 1.0f);
    return AgentMotion(*a);
}

Vec3 AiActorController::AgentMotion(const NavAgent& a) const {
    // The crowd steps the agent from the body's position each update: by its
    // velocity, plus the push that keeps walkers apart. The push is only in
    // that step, so the body takes the step's ground motion (bounded, for
    // agents that start on top of each other) and the agent's climb.
    const Vec3 v = a.velocity();
    const float dt = Time::deltaTime;
    if (dt <= 0.0f || !actor) return v;
    Vec3 step = (a.nextPosition() - actor->transform().Position()) / dt;
    step.y = 0;
    const float limit = MAX_PUSH_SPEED_FACTOR * std::max(a.speed, 0.1f);
    step = math::ClampLength(step, limit);
    return {step.x, v.y, step.z};
}

void AiActorController::StartSprint() {
    sprintAction.StartLifetime(Random::Range(SPRINT_DURATION_MIN, SPRINT_DURATION_MAX));
    sprintCooldownAction.StartLifetime(Random::Range(SPRINT_COOLDOWN_MIN, SPRINT_COOLDOWN_MAX));
}

Routine AiActorController::AiBlocked() {
    for (;;) {
        NavAgent* a = agent.Get();
        blockerAhead = a && a->hasPath() && a->pathStatus() == NavPathStatus::Partial;
        co_await Wait::Seconds(AI_TICK_PERIOD);
    }
}
