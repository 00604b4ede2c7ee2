// AiActorController: squad membership, the squad gestures and the orders
// routine every member runs (the leader gives the orders; everyone checks
// whether it has strayed).
#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "ai/Squad.h"
#include "match/ActorManager.h"
#include "match/SpawnPoint.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

// ---- membership and gestures -----------------------------------------------

void AiActorController::AssignedToSquad(std::shared_ptr<Squad> newSquad) {
    squad = std::move(newSquad);
    if (IsSquadLeader()) {
        if (actor) actor->EmoteRegroup();
    } else {
        Invoke("EmoteHailLeader", Random::Range(0.6f, 1.5f));
    }
}

void AiActorController::EmoteHailLeader() {
    if (!squad || !actor || HasTarget()) return;
    AiActorController* l = squad->leader.Get();
    if (!l || l == this) return;
    LookAt(l->transform().Position());
    actor->EmoteHail();
}

void AiActorController::EmoteHailPlayer() {
    Actor* player = ActorManager::instance ? ActorManager::instance->player.Get() : nullptr;
    if (!actor || !player) return;
    LookAt(player->CenterPosition());
    actor->EmoteHail();
}

void AiActorController::EmoteMoveOrder(const Vec3& point) {
    LookAt(point);
    if (actor) actor->EmoteMove();
}

void AiActorController::EmoteHalt() {
    if (actor) actor->EmoteHalt();
}

bool AiActorController::StillWalking() const {
    // The agent keeps its finished path: a leader standing at the end of its
    // walk has nowhere left to go, unless it holds the cover it walked to.
    if (!hasPath) return false;
    return !AtPathEnd() || (inCover && !stayInCoverAction.TrueDone());
}

bool AiActorController::IsSquadLeader() const {
    return squad && squad->leader == this;
}

void AiActorController::CreateRougeSquad() {
    if (squad) {
        std::shared_ptr<Squad> old = squad;  // alive until the split is done
        old->SplitSquad({this});
    } else {
        Squad::Create({this}, Squad::SPLIT_READY_TIME);
    }
    moveTimeoutAction.Start();
}

// ---- the orders routine ----------------------------------------------------

Routine AiActorController::AiOrders() {
    co_await Wait::Seconds(Random::Range(FIRST_WAIT_MIN_SLOW, FIRST_WAIT_MAX_SLOW));
    for (;;) {
        OrdersTick();
        co_await Wait::Seconds(AI_ORDER_PERIOD);
    }
}

void AiActorController::OrdersTick() {
    // A member with an order that cannot get going splits off on its own.
    if (!hasPath && ShouldHavePath() && moveTimeoutAction.TrueDone()) CreateRougeSquad();
    if (!IsSquadLeader()) return;
    // Hold the squad: an order may replace this brain's membership.
    std::shared_ptr<Squad> s = squad;
    s->Update();
    SeatedLeaderOrders(*s);
    if (!s->Ready() || !IsSquadLeader()) return;
    ReadyVehicleOrders(*s);
    if (!IsSquadLeader()) return;

    if (!s->HasVehicle() && s->state != Squad::State::DigIn && s->IsTakingFire()) {
        s->DigInTowards(takingFireDirection);
        return;
    }
    if (s->IsTakingFire()) return;
    SpawnPoint* sp = s->ClosestSpawnPoint();
    if ((!s->HasTargetSpawnPoint() || s->targetSpawnPoint != sp) && s->ShouldGotoSpawnPoint(sp)) {
        s->AttackSpawnPoint(sp);
    } else if (s->HasTargetSpawnPoint() && s->targetSpawnPoint == sp && !s->ShouldGotoSpawnPoint(sp)) {
        s->NewAttackOrder();
    } else if (!StillWalking() && !hasFlightTarget && s->state != Squad::State::EnterVehicle) {
        if (BoardNearbyVehicle(*s)) return;
        // A seated passenger goes where its vehicle takes it.
        if (SeatedPassenger()) return;
        SpawnPoint* current = s->targetSpawnPoint.Get();
        if (!current || !s->ShouldGotoSpawnPoint(current))
            s->NewAttackOrder();
        else
            s->ReissueAttackOrder();
    }
}
