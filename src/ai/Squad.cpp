/*
 * Turns squad orders into calls on each member's brain, with one shared state value recording what
 * the squad is doing. Attack orders pass from NewAttackOrder through AttackSpawnPoint to Move,
 * which picks the members' destinations. Boarding starts in EnterVehicle and ends in
 * UpdateVehicleStatus, so it needs Update to be called regularly until then. Leaving goes through
 * DropMember, and SplitSquad builds a second squad from those who left.
 */
#include "ai/Squad.h"

#include <algorithm>

#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "match/ActorManager.h"
#include "match/SpawnPoint.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"

// ---- membership ------------------------------------------------------------

std::shared_ptr<Squad> Squad::Create(std::vector<AiActorController*> list, float timeUntilReady) {
    auto squad = std::make_shared<Squad>();
    squad->number = nextNumber++;
    squad->state = State::Stationary;
    for (AiActorController* m : list) squad->members.emplace_back(m);
    // An empty list leaves the leader unset, and LeaderTeam then answers -1.
    if (!list.empty()) squad->leader = Ref<AiActorController>(list.front());
    squad->readyTime = Time::time + timeUntilReady;
    // Comes last, so a brain that looks at its new squad when told finds the number, members,
    // leader and ready time already in place.
    for (AiActorController* m : list) m->AssignedToSquad(squad);
    return squad;
}

// EnterVehicle claims one seat per member, so each departure gives one claim back. If the leader
// goes, the next member in joining order takes over.
void Squad::DropMember(AiActorController* member) {
    members.erase(std::remove(members.begin(), members.end(), Ref<AiActorController>(member)), members.end());
    if (Vehicle* v = squadVehicle.Get()) v->DropSeatClaim();
    if (!members.empty() && leader == member) leader = members.front();
}

std::shared_ptr<Squad> Squad::SplitSquad(const std::vector<AiActorController*>& leaving) {
    // Keep this squad alive while its members move out (a lone member holds the
    // only reference).
    std::shared_ptr<Squad> self = shared_from_this();
    // Dropped before Create hands them to the new squad, so no leaver stands in both member lists
    // when AssignedToSquad runs.
    for (AiActorController* m : leaving) DropMember(m);
    std::shared_ptr<Squad> split = Create(leaving, SPLIT_READY_TIME);
    // Those riding keep their seats in the new squad's name.
    for (AiActorController* m : leaving) {
        const Seat* seat = m && m->actor ? m->actor->seat.Get() : nullptr;
        // DropMember has just given back a claim for each leaver, so one who is sitting in a
        // vehicle claims again for the new squad. If leavers sit in different vehicles, the last
        // one visited becomes the squad's vehicle.
        if (Vehicle* v = seat ? seat->GetVehicle() : nullptr) {
            split->squadVehicle = Ref<Vehicle>(v);
            v->ClaimSeat();
        }
    }
    return split;
}

// ---- queries ---------------------------------------------------------------

bool Squad::Ready() const {
    // Strictly greater: a squad made with no delay is ready only once game time has moved on.
    return Time::time > readyTime;
}

// Members whose reference or actor is gone are passed over, so they can't hold up a boarding; a
// squad with nobody left to check counts as seated.
bool Squad::AllSeated() const {
    for (const auto& m : members)
        if (m && m->actor && !m->actor->IsSeated()) return false;
    return true;
}

bool Squad::IsTakingFire() const {
    for (const auto& m : members)
        if (m && m->IsTakingFire()) return true;
    return false;
}

Actor* Squad::GetTarget() const {
    // Joining order decides: the first member with a target supplies it for the whole squad.
    for (const auto& m : members)
        if (m && m->HasTarget()) return m->target.Get();
    return nullptr;
}

bool Squad::MemberNeedsResupply() const {
    for (const auto& m : members)
        if (m && m->actor && m->actor->needsResupply) return true;
    return false;
}

bool Squad::MemberNeedsHealth() const {
    for (const auto& m : members)
        if (m && m->actor && m->actor->health < AiActorController::NEEDS_HEALTH_BELOW) return true;
    return false;
}

SpawnPoint* Squad::ClosestSpawnPoint() const {
    AiActorController* l = leader.Get();
    if (!l || !l->actor) return nullptr;
    return ActorManager::ClosestSpawnPoint(l->actor->Position());
}

bool Squad::ShouldGotoSpawnPoint(SpawnPoint* sp) const {
    if (!sp) return false;
    // A point the team already holds is worth the trip only while it isn't safe.
    if (sp->owner == LeaderTeam()) return !sp->IsSafe();
    return true;
}

int Squad::LeaderTeam() const {
    AiActorController* l = leader.Get();
    return l && l->actor ? l->actor->team : -1;
}

// Averages the members' positions and asks for at least two within GROUPED_UP_DISTANCE of that
// centre. Stragglers pull the centre away: members at 0, 3 and 30 m on a line have it at 11 m, so
// the nearest is 8 m off and the flag is false, though two stand close together.
void Squad::UpdateGroupedUpFlag() {
    if (members.size() < 2) {
        groupedUp = false;
        return;
    }
    Vec3 center(0.0f);
    int n = 0;
    for (const auto& m : members)
        if (m) center += m->transform().Position(), ++n;
    // The list may hold only dead references, and the division below needs a count above zero.
    if (n == 0) {
        groupedUp = false;
        return;
    }
    center /= static_cast<float>(n);
    int near = 0;
    for (const auto& m : members)
        if (m && math::Distance(m->transform().Position(), center) <= GROUPED_UP_DISTANCE) ++near;
    groupedUp = near >= 2;
}

void Squad::Update() {
    UpdateGroupedUpFlag();
    UpdateVehicleStatus();
}

// Waits while the vehicle exists, has room and the deadline is ahead; otherwise those still on
// foot are split off. Going back to Stationary ends the wait, so the split is tried once per
// boarding.
void Squad::UpdateVehicleStatus() {
    if (state != State::EnterVehicle) return;
    if (!AllSeated()) {
        Vehicle* v = squadVehicle.Get();
        if (v && !v->IsFull() && Time::time < boardingUntil) return;  // still boarding
        // No room for the rest, or they could not get to it in time (the
        // vehicle moved off, or stands where their path does not reach): they
        // go on as a squad of their own, and those aboard get on with it.
        std::vector<AiActorController*> unseated;
        // Gathered into a separate list first, because SplitSquad erases from members and would
        // break a loop running over it.
        for (const auto& m : members)
            if (m && m->actor && !m->actor->IsSeated()) unseated.push_back(m.Get());
        for (AiActorController* m : unseated) m->LeaveVehicle();
        SplitSquad(unseated);
    }
    state = State::Stationary;
}

// ---- orders ----------------------------------------------------------------

void Squad::LogOrder(const char* kind, const std::string& target) const {
    // orderedBy_ is set only while PlayerOrder runs, so orders from the leader's brain carry no
    // "by" field.
    if (orderedBy_)
        EventLog::Write("order", {{"squad", number}, {"kind", kind}, {"target", target}, {"by", orderedBy_}});
    else
        EventLog::Write("order", {{"squad", number}, {"kind", kind}, {"target", target}});
}

void Squad::LogOrder(const char* kind, const Vec3& target) const {
    if (orderedBy_)
        EventLog::Write("order", {{"squad", number}, {"kind", kind}, {"target", target}, {"by", orderedBy_}});
    else
        EventLog::Write("order", {{"squad", number}, {"kind", kind}, {"target", target}});
}

void Squad::PlayerOrder(SpawnPoint* sp, bool attack) {
    if (!sp) return;
    orderedBy_ = "player";
    // A squad with a vehicle attacks even when asked to dig in, since MoveToAndDigIn refuses
    // squads that have one.
    if (attack || HasVehicle())
        AttackSpawnPoint(sp);
    else
        MoveToAndDigIn(sp->transform().Position());
    orderedBy_ = nullptr;
}

void Squad::MoveTo(const Vec3& point) {
    LogOrder("move", point);
    Move(point);
}

void Squad::Move(const Vec3& point) {
    hasAssignedOrder = true;
    // Must come before the state changes: LeaveAnyCover does nothing unless the state is still
    // DigIn.
    if (state == State::DigIn) LeaveAnyCover();
    state = State::Moving;
    // A copy: a member's Goto may not change the list, but stay safe if it does.
    std::vector<Ref<AiActorController>> list = members;
    for (const auto& ref : list) {
        AiActorController* m = ref.Get();
        if (!m) continue;
        // Each member gets an offset of its own, level with the point. A sample of (0.5, 0.8,
        // -0.2) sends it 1.5 m along x and -0.6 m along z; the y part is dropped.
        Vec3 e = Random::InsideUnitSphere();
        m->Goto(point + Vec3(MOVE_SPREAD * e.x, 0.0f, MOVE_SPREAD * e.z));
        if (m->squadLeader) m->EmoteMoveOrder(point);
    }
}

void Squad::MoveToAndDigIn(const Vec3& point) {
    hasAssignedOrder = true;
    if (HasVehicle()) {
        Log::Warning("Squad dig in while in vehicle, ignore.");
        return;
    }
    // Logged after the vehicle check, so a refused order doesn't show in the event log.
    LogOrder("dig_in_at", point);
    state = State::DigIn;
    std::vector<Ref<AiActorController>> list = members;
    for (const auto& ref : list) {
        AiActorController* m = ref.Get();
        if (!m) continue;
        m->FindCoverAtPoint(point);
        if (!m->HasTarget()) m->EmoteHailPlayer();
    }
}

void Squad::DigInTowards(const Vec3& direction) {
    hasAssignedOrder = true;
    // A squad already dug in keeps its cover when the direction changes. MoveToAndDigIn has no
    // such check, so it can shift a dug-in squad to another point.
    if (state == State::DigIn) return;
    LogOrder("dig_in", direction);
    state = State::DigIn;
    std::vector<Ref<AiActorController>> list = members;
    for (const auto& ref : list) {
        AiActorController* m = ref.Get();
        if (!m) continue;
        m->FindCoverTowards(direction);
        if (m->squadLeader) m->EmoteHalt();
    }
}

void Squad::AttackSpawnPoint(SpawnPoint* sp) {
    // Stored before the null check, so passing null clears the old target and gives no order.
    targetSpawnPoint = Ref<SpawnPoint>(sp);
    if (!sp) return;
    LogOrder("attack", sp->object().name);
    // One flat offset for the whole squad, scaled by the point's own radius: with a radius of 10,
    // (0.6, 0, 0.3) aims 6 and 3 m off the middle. Move then scatters the members around that
    // spot.
    Vec3 f = Random::InsideUnitSphere();
    f.y = 0;
    Move(sp->transform().Position() + f * sp->GotoRadius());
}

void Squad::ReissueAttackOrder() {
    // Draws a fresh random offset, so the squad may head for another spot at the same point.
    AttackSpawnPoint(targetSpawnPoint.Get());
}

void Squad::NewAttackOrder() {
    SpawnPoint* sp = ClosestSpawnPoint();
    if (!sp) return;
    const int team = LeaderTeam();
    // The nearest point comes first if the team doesn't hold it; only from a held point does the
    // squad look to the neighbours.
    if (sp->owner != team) {
        AttackSpawnPoint(sp);
        return;
    }
    // Neighbours not held by the team; enemy-held ones count twice against neutral ones.
    std::vector<SpawnPoint*> candidates;
    for (const Ref<SpawnPoint>& ref : sp->adjacentSpawnPoints) {
        SpawnPoint* n = ref.Get();
        if (!n || n->owner == team) continue;
        candidates.push_back(n);
        // A second entry doubles the chance: with one neutral and one enemy neighbour the list has
        // three entries, and the enemy one is drawn two times in three.
        if (n->owner >= 0) candidates.push_back(n);
    }
    if (candidates.empty()) {
        AttackSpawnPoint(ActorManager::RandomEnemySpawnPoint(team));
        return;
    }
    AttackSpawnPoint(candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))]);
}

void Squad::EnterVehicle(Vehicle* vehicle) {
    hasAssignedOrder = true;
    // A repeated order while boarding is dropped; otherwise the seats would be claimed twice and
    // the deadline pushed back.
    if (state == State::EnterVehicle) return;
    LogOrder("enter_vehicle", vehicle ? vehicle->object().name : std::string());
    state = State::EnterVehicle;
    boardingUntil = Time::time + BOARDING_TIME;
    squadVehicle = Ref<Vehicle>(vehicle);
    if (vehicle) vehicle->ownerTeam = LeaderTeam();
    std::vector<Ref<AiActorController>> list = members;
    for (const auto& ref : list) {
        AiActorController* m = ref.Get();
        if (!m || !vehicle) continue;
        m->GotoAndEnterVehicle(vehicle);
        vehicle->ClaimSeat();
        if (m->squadLeader) m->EmoteMoveOrder(vehicle->transform().Position());
    }
}

void Squad::ExitVehicle() {
    LogOrder("exit_vehicle", squadVehicle ? squadVehicle->object().name : std::string());
    std::vector<Ref<AiActorController>> list = members;
    for (const auto& ref : list)
        if (AiActorController* m = ref.Get()) m->LeaveVehicle();
    state = State::Stationary;
}

void Squad::LeaveAnyCover() {
    if (state != State::DigIn) return;
    for (const auto& ref : members)
        if (AiActorController* m = ref.Get()) m->LeaveCover();
}

const char* Squad::StateName(State s) {
    switch (s) {
        case State::Stationary:
            return "Stationary";
        case State::Moving:
            return "Moving";
        case State::DigIn:
            return "DigIn";
        case State::MovingThenDigIn:
            return "MovingThenDigIn";
        case State::EnterVehicle:
            return "EnterVehicle";
    }
    // Reached only by a value outside the enum, since every named state returns above.
    return "?";
}
