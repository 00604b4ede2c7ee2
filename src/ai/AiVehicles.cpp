// AiActorController: vehicle use. Which vehicles a squad may take, walking to
// and boarding them, the driving and flying input the vehicle models read, and
// the vehicle routine: the stuck and water checks that make a driver give a
// vehicle up, the helicopter's attack runs, and boarding once within reach.
#include <algorithm>

#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "ai/Squad.h"
#include "match/ActorManager.h"
#include "match/SpawnPoint.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/Boat.h"
#include "vehicles/Car.h"
#include "vehicles/Helicopter.h"
#include "vehicles/Seat.h"
#include "vehicles/Tank.h"
#include "vehicles/Vehicle.h"
#include "vehicles/WaterLevel.h"

// ---- choosing, boarding, leaving ----------------------------------------------

std::vector<Vehicle*> AiActorController::NearbyNonFullVehicles() {
    std::vector<Vehicle*> out;
    if (!ActorManager::instance || !actor) return out;
    const Vec3 center = actor->CenterPosition();
    const int team = actor->team;
    for (const Ref<Vehicle>& ref : ActorManager::instance->vehicles) {
        Vehicle* v = ref.Get();
        if (!v || !v->AiShouldEnter()) continue;
        if (v->ownerTeam >= 0 && v->ownerTeam != team) continue;
        if (math::Distance(center, v->transform().Position()) > MAX_VEHICLE_DISTANCE) continue;
        out.push_back(v);
    }
    // Stable: equal distances keep the registry's order, so a run repeats.
    std::stable_sort(out.begin(), out.end(), [&](Vehicle* a, Vehicle* b) {
        return math::Distance(center, a->transform().Position()) <
               math::Distance(center, b->transform().Position());
    });
    return out;
}

void AiActorController::GotoAndEnterVehicle(Vehicle* vehicle) {
    targetVehicle = Ref<Vehicle>(vehicle);
    if (vehicle) Goto(vehicle->transform().Position());
}

void AiActorController::LeaveVehicle() {
    targetVehicle.Reset();
    if (actor && actor->IsSeated()) actor->LeaveSeat();
}

bool AiActorController::HasTargetVehicle() const {
    return static_cast<bool>(targetVehicle);
}

void AiActorController::GiveUpVehicle(Vehicle* vehicle) {
    if (vehicle) vehicle->stuck = true;
    DisembarkSquad(hasPath);
}

void AiActorController::DisembarkSquad(bool walkOn) {
    if (!squad) return;
    std::shared_ptr<Squad> s = squad;  // leaving may hand the leadership on
    const Vec3 destination = lastGotoPoint;
    s->ExitVehicle();
    if (walkOn) s->MoveTo(destination);
}

bool AiActorController::BoatAground(const Vehicle& boat) const {
    NavMeshHit hit;
    return !NavMesh::SamplePosition(boat.transform().Position(), hit, BOAT_WATER_SEARCH,
                                    NavMesh::WATER_AREAS);
}

bool AiActorController::BoatLanded(const Vehicle& boat) const {
    if (!hasBoatLanding_ || !hasPath) return false;
    const Vec3 at = boat.transform().Position();
    // (An unreachable landing gives a partial path: the end of it is as near as she gets.)
    const bool there = AtPathEnd() || math::Distance(at * Actor::removeY, boatLanding_ * Actor::removeY) <
                                          boat.avoidanceCoarseRadius;
    return there && math::Distance(at, lastGotoPoint) > boat.avoidanceCoarseRadius + MAX_ENTER_SEAT_DISTANCE;
}

bool AiActorController::BoatWorthTaking(const Vehicle& boat, const Squad& s) const {
    // A boat lying at the landing for the squad's next goal would put it ashore
    // where it boarded. Once aboard, the orders send it to the point nearest the
    // boat when that is worth taking, else on to its target.
    const Vec3 at = boat.transform().Position();
    SpawnPoint* next = ActorManager::ClosestSpawnPoint(at);
    if (!s.ShouldGotoSpawnPoint(next)) next = s.targetSpawnPoint.Get();
    if (!next) return true;  // a new attack order: anywhere
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(next->transform().Position(), hit, BOAT_LANDING_SEARCH,
                                 NavMesh::WATER_AREAS))
        return false;
    return math::Distance(hit.position, at) > BOAT_MIN_RIDE;
}

Vec3 AiActorController::BoatLanding(const Vec3& goal) {
    if (hasBoatLanding_ && math::Distance(goal, boatLandingGoal_) < BOAT_LANDING_REUSE_DISTANCE)
        return boatLanding_;
    NavMeshHit hit;
    // No open water anywhere near: the path fails and the boat is given up.
    if (!NavMesh::SamplePosition(goal, hit, BOAT_LANDING_SEARCH, NavMesh::WATER_AREAS)) return goal;
    boatLanding_ = hit.position;
    boatLandingGoal_ = goal;
    hasBoatLanding_ = true;
    return boatLanding_;
}

void AiActorController::PushAntiStuckEvent() {
    if (recentAntiStuckEvents > MAX_RECENT_ANTI_STUCK_EVENTS) {
        GiveUpVehicle(squad ? squad->squadVehicle.Get() : nullptr);
        recentAntiStuckEvents = 0;
        CancelInvoke("PopAntiStuckEvent");
    }
    ++recentAntiStuckEvents;
    Invoke("PopAntiStuckEvent", ANTI_STUCK_EVENT_LIFETIME);
}

void AiActorController::PopAntiStuckEvent() {
    --recentAntiStuckEvents;
}

void AiActorController::StartSeated(Seat* seat) {
    if (seat && (seat->type == Seat::SeatType::Driver || seat->type == Seat::SeatType::Pilot) && squad)
        squad->leader = Ref<AiActorController>(this);
    Vehicle* v = seat ? seat->GetVehicle() : nullptr;
    flying = v && v->Kind() == "Helicopter";
    // The take-off hold runs from boarding, before the vehicle routine's first look.
    if (flying && seat->type == Seat::SeatType::Pilot) helicopterTakeoffAction.Start();
    // A driver arrives when his vehicle is about there: it cannot stop on the
    // spot a walker would, and would circle it for good.
    if (NavAgent* a = agent.Get(); a && v && seat->type == Seat::SeatType::Driver) {
        walkingStoppingDistance_ = a->stoppingDistance;
        a->stoppingDistance =
            std::max(a->stoppingDistance, v->avoidanceCoarseRadius + DRIVER_STOPPING_MARGIN);
        // Wheels and tracks keep out of the fords a walker wades: in water the car is given up.
        walkingAreaMask_ = a->areaMask;
        boatHelm_ = dynamic_cast<Boat*>(v) != nullptr;
        hasBoatLanding_ = false;
        if (boatHelm_) {
            // A boat plans on open water only, and can lie close by her landing.
            a->areaMask = NavMesh::WATER_AREAS;
            a->stoppingDistance = BOAT_STOPPING_DISTANCE;
        } else {
            a->areaMask &= ~(1 << NavMesh::AREA_SHALLOW_WATER);
        }
        driving_ = true;
    }
}

void AiActorController::EndSeated(const Vec3&, const Quat&) {
    flying = false;
    if (NavAgent* a = agent.Get(); a && driving_) {
        a->stoppingDistance = walkingStoppingDistance_;
        a->areaMask = walkingAreaMask_;
    }
    driving_ = boatHelm_ = hasBoatLanding_ = false;
    // A flight goal means nothing on foot, and would keep the orders from sending it on.
    hasFlightTarget = false;
}

// ---- driving and flying input -------------------------------------------------

bool AiActorController::CarTooFast(float pathLeft) const {
    const Seat* seat = actor ? actor->seat.Get() : nullptr;
    const Car* car = seat ? dynamic_cast<const Car*>(seat->GetVehicle()) : nullptr;
    if (!car) return false;
    const float speed = math::Dot(car->Velocity(), car->transform().Forward());
    const float allowed =
        CAR_ARRIVAL_SPEED + std::sqrt(2.0f * CAR_ARRIVAL_DECELERATION * std::max(pathLeft, 0.0f));
    return speed > allowed;
}

Vec2 AiActorController::CarInput() {
    NavAgent* a = agent.Get();
    // A car rolls on far past the end of its path (down a bank, into the river)
    // unless it brakes: full throttle against the wheels' turn brakes them.
    // Within its stopping distance it has arrived, though its agent may not say so yet.
    const float pathLeft = a ? a->remainingDistance() - a->stoppingDistance : 0.0f;
    if (!a || !a->hasPath() || pathLeft <= 0.0f) return {0.0f, CarTooFast(0.0f) ? -1.0f : 0.0f};
    if (CarTooFast(pathLeft)) return {0.0f, -1.0f};
    Vec3 d = transform().InverseTransformDirection(a->steeringTarget() - transform().Position());
    Vec2 input{math::Clamp(2.0f * d.x, -1.0f, 1.0f), math::Clamp(d.z, 0.0f, 1.0f)};
    // Throttle is a boat's speed (the water takes her way off slowly): ease it toward the landing.
    if (boatHelm_) input.y = std::min(input.y, std::max(pathLeft / BOAT_SLOWING_DISTANCE, BOAT_MIN_THROTTLE));
    // A mate on foot in the way: brake to a walking pace, too slow to hurt him,
    // and edge on (he steps aside, or the squad waiting by the door gets in).
    if (input.y > 0.0f)
        if (float speed = 0.0f; FriendInTheWay(speed))
            input.y = speed > FRIEND_PASS_SPEED ? -1.0f : std::min(input.y, FRIEND_CREEP_THROTTLE);
    return input;
}

bool AiActorController::FriendInTheWay(float& forwardSpeed) const {
    Seat* s = actor ? actor->seat.Get() : nullptr;
    Vehicle* v = s ? s->GetVehicle() : nullptr;
    if (!v) return false;
    const Transform& t = v->transform();
    const Rigidbody* rb = v->rigidbody.Get();
    forwardSpeed = rb ? math::Dot(rb->velocity(), t.Forward()) : 0.0f;
    const float reach =
        v->avoidanceSize.y + FRIEND_CLEARANCE + std::max(forwardSpeed, 0.0f) * FRIEND_BRAKE_TIME;
    const float halfWidth = v->avoidanceSize.x + FRIEND_CLEARANCE;
    for (Actor* other : ActorManager::AliveActorsInRange(t.Position(), reach + halfWidth)) {
        if (other->team != actor->team || other->IsSeated()) continue;
        const Vec3 local = t.InverseTransformPoint(other->Position());
        if (local.z > 0.0f && local.z < reach && std::fabs(local.x) < halfWidth) return true;
    }
    return false;
}

Vec4 AiActorController::HelicopterInput() {
    Seat* seat = actor ? actor->seat.Get() : nullptr;
    Vehicle* heli = seat ? seat->GetVehicle() : nullptr;
    Rigidbody* rb = heli ? heli->rigidbody.Get() : nullptr;
    if (!rb) return Vec4(0.0f);
    // 1. Held down while the squad boards, then the collective rises over 2 s.
    if ((squad && !squad->AllSeated()) || !helicopterTakeoffAction.TrueDone())
        return {0.0f, 1.5f * helicopterTakeoffAction.Ratio() - 1.0f, 0.0f, 0.0f};
    const Transform& t = heli->transform();
    const Vec3 position = t.Position();
    // 2. Ground clearance where it will be in 3 s.
    const Vec3 ahead = position + rb->velocity() * HELICOPTER_HEIGHT_EXTRAPOLATION_TIME;
    RaycastHit hit;
    const float clearance = Physics::SphereCast(ahead + Vec3(0, HELICOPTER_PROBE_HEIGHT, 0), 1.0f, math::DOWN,
                                                hit, HELICOPTER_PROBE_LENGTH, Layers::MASK_LEVEL)
                                ? hit.distance
                                : position.y;
    // 3. The goal. A run that would fly it into the ground breaks off: the
    // nose-down dive at a target below loses height fast.
    if (!helicopterAttackAction.TrueDone() && clearance < HELICOPTER_MIN_ATTACK_CLEARANCE)
        helicopterAttackAction.Stop();
    const bool attacking = HasTarget() && !helicopterAttackAction.TrueDone();
    Vec3 goal;
    if (attacking)
        goal = target->CenterPosition() + WeaponLead();
    else if (hasFlightTarget)
        goal = flightTargetPosition;
    else
        goal = position + math::Normalized(Vec3(t.Forward().x, 0.0f, t.Forward().z));
    const float dx = goal.x - position.x, dz = goal.z - position.z;
    const Vec3 flat = math::Normalized(Vec3(t.Forward().x, 0.0f, t.Forward().z));
    const float fx = flat.x, fz = flat.z;
    // 4. - 7.
    const Vec3 euler = t.EulerAngles();
    const float yawError = math::DeltaAngle(euler.y, std::atan2(dx, dz) * math::RAD2DEG);
    const float e = helicopterTargetFlightHeight - clearance;
    const float climbFirst = e > HELICOPTER_CLIMB_FIRST_ERROR;
    const float rollTarget =
        climbFirst ? 0.0f
                   : -HELICOPTER_MAX_ROLL *
                         math::Clamp(HELICOPTER_FULL_TILT_GAIN * (dx * fz - dz * fx), -1.0f, 1.0f);
    float pitchTarget = 0.0f, gain = 1.0f;
    if (attacking) {
        // Within the attitude limit: a target far below would tip the nose past
        // 60°, where the quick attack gains lose it and it falls out of the sky.
        pitchTarget =
            math::Clamp(-std::atan2(goal.y - position.y, std::sqrt(dx * dx + dz * dz)) * math::RAD2DEG,
                        -HELICOPTER_MAX_PITCH, HELICOPTER_MAX_PITCH);
        gain = HELICOPTER_ATTACK_GAIN;
    } else if (!climbFirst) {
        pitchTarget =
            HELICOPTER_MAX_PITCH * math::Clamp(HELICOPTER_FULL_TILT_GAIN * (dx * fx + dz * fz), -1.0f, 1.0f);
    }
    // 8.
    const Vec3 w = t.InverseTransformDirection(rb->angularVelocity());
    auto wrap = [](float degrees) { return math::DeltaAngle(0.0f, degrees); };
    return {yawError * 0.01f * gain - w.y, e > 0 ? e : 0.01f * e,
            wrap(euler.z - rollTarget) * 0.1f * gain + 2.0f * w.z,
            wrap(pitchTarget - euler.x) * 0.1f * gain - 2.0f * w.x};
}

// ---- the vehicle routine --------------------------------------------------------

Routine AiActorController::AiVehicle() {
    co_await Wait::Seconds(Random::Range(FIRST_WAIT_MIN_SLOW, FIRST_WAIT_MAX_SLOW));
    Vec3 samplePosition(0.0f), progressPosition(0.0f);
    float sampleTime = 0.0f, progressTime = 0.0f;
    for (;;) {
        Actor* body = actor.Get();
        Seat* seat = body ? body->seat.Get() : nullptr;
        Vehicle* vehicle = seat && body->IsDriver() ? seat->GetVehicle() : nullptr;
        if (vehicle) {
            const Vec3 at = vehicle->transform().Position();
            const bool boat = dynamic_cast<Boat*>(vehicle) != nullptr;
            if (IsSquadLeader() && !boat && WaterLevel::InWater(at)) {
                // Driven into the river: nobody drowns with it.
                GiveUpVehicle(vehicle);
            } else if (boat && IsSquadLeader() && squad->AllSeated() && BoatAground(*vehicle)) {
                // Off the open water (aground, or left on a bank): no path leaves from here.
                GiveUpVehicle(vehicle);
            } else if (boat && IsSquadLeader() && BoatLanded(*vehicle)) {
                DisembarkSquad(true);
            } else if (HasDestination()) {
                // (Standing at the end of its path, a vehicle waiting for its next order is not stuck.)
                bool stuck = false;
                if (math::Distance(at, samplePosition) > VEHICLE_STUCK_DISTANCE) {
                    samplePosition = at;
                    sampleTime = Time::time;
                } else if (Time::time - sampleTime > VEHICLE_STUCK_TIME) {
                    stuck = true;
                }
                // Rocking against a bank it cannot climb, a vehicle keeps moving the
                // short sample on for ever; over a longer time it gets nowhere.
                if (math::Distance(at, progressPosition) > VEHICLE_PROGRESS_DISTANCE) {
                    progressPosition = at;
                    progressTime = Time::time;
                } else if (Time::time - progressTime > VEHICLE_PROGRESS_TIME) {
                    stuck = true;
                }
                if (stuck && boat) {
                    GiveUpVehicle(vehicle);
                } else if (stuck && (dynamic_cast<Car*>(vehicle) || dynamic_cast<Tank*>(vehicle))) {
                    PushAntiStuckEvent();
                    co_await Wait::Seconds(VEHICLE_STUCK_RECOVER_TIME);
                    co_await Wait::Seconds(VEHICLE_STUCK_RECOVER_TIME);
                    if (actor && actor->IsSeated()) RecalculatePath();
                    sampleTime = progressTime = Time::time;
                }
            } else {
                progressPosition = at;
                progressTime = Time::time;
            }
            if (actor && actor->IsSeated() && dynamic_cast<Helicopter*>(vehicle)) PlanAttackRun(*vehicle);
        }
        BoardTargetVehicle();
        co_await Wait::Seconds(AI_VEHICLE_PERIOD);
    }
}

void AiActorController::PlanAttackRun(Vehicle& heli) {
    // The helicopter stays down while the squad boards.
    if (squad && !squad->AllSeated()) helicopterTakeoffAction.Start();
    Actor* t = target.Get();
    if (!t || !helicopterAttackAction.TrueDone() || !helicopterAttackCooldownAction.TrueDone()) return;
    const Vec3 toTarget = t->CenterPosition() - heli.transform().Position();
    if (math::Dot(heli.transform().Forward(), toTarget) <= 0.0f) return;
    if (math::Distance(actor->CenterPosition(), t->CenterPosition()) >= HELICOPTER_ATTACK_RANGE) return;
    helicopterAttackAction.Start();
    helicopterAttackCooldownAction.Start();
}

float AiActorController::BoardingDistance(Actor& body, const Vehicle& v) {
    const Vec3 centre = body.CenterPosition();
    if (!dynamic_cast<const Boat*>(&v)) return math::Distance(centre, v.transform().Position());
    // A boat lies off the bank, out of a walker's reach by her middle: he
    // climbs over her side, so the reach counts from her hull.
    const Vec3 local = v.transform().InverseTransformPoint(centre);
    const Vec3 hull(math::Clamp(local.x, -v.avoidanceSize.x, v.avoidanceSize.x), 0.0f,
                    math::Clamp(local.z, -v.avoidanceSize.y, v.avoidanceSize.y));
    return math::Length(local - hull);
}

void AiActorController::BoardTargetVehicle() {
    Actor* body = actor.Get();
    Vehicle* v = targetVehicle.Get();
    // A vehicle the squad is no longer boarding (it filled up, or new orders came) is no one's to take.
    if (v && (!squad || squad->state != Squad::State::EnterVehicle || squad->squadVehicle.Get() != v)) {
        targetVehicle.Reset();
        return;
    }
    if (!body || !v || !body->CanEnterSeat() || (body->fallenOver && !body->inWater)) return;
    if (BoardingDistance(*body, *v) > MAX_ENTER_SEAT_DISTANCE) {
        // Walked to where it stood, and it is not there any more: on to where it is.
        if (!HasDestination() && !body->IsSeated()) Goto(v->transform().Position());
        return;
    }
    CancelPath();
    if (!v->IsFull()) body->EnterSeat(v->GetEmptySeat());
}

// ---- the leader's vehicle orders (called from the orders routine) ---------------

void AiActorController::SeatedLeaderOrders(Squad& s) {
    Actor* body = actor.Get();
    if (!body || !body->IsSeated()) return;
    // A flying squad picks a new point to attack every 10 s.
    if (flying && helicopterNewOrderAction.Done()) {
        s.NewAttackOrder();
        helicopterNewOrderAction.Start();
    }
    Vehicle* v = body->seat->GetVehicle();
    if (v && v->exitWhenTakingFire && s.IsTakingFire() &&
        math::Distance(body->Position(), lastGotoPoint) < TRANSPORT_EXIT_AND_WALK_MAX_DISTANCE) {
        if (Vehicle* sv = s.squadVehicle.Get()) sv->MarkTakingFire();
        s.ExitVehicle();
    }
}

void AiActorController::ReadyVehicleOrders(Squad& s) {
    Actor* body = actor.Get();
    if (!body) return;
    Vehicle* sv = s.squadVehicle.Get();
    // 1. The vehicle the squad was boarding is gone.
    if (s.state == Squad::State::EnterVehicle && sv && sv->dead) s.NewAttackOrder();
    // 2. Climb in with the player when he waits in a vehicle close by.
    if (!s.HasVehicle() && s.state == Squad::State::Moving) {
        Actor* player = ActorManager::instance ? ActorManager::instance->player.Get() : nullptr;
        Seat* ps = player && !player->dead ? player->seat.Get() : nullptr;
        Vehicle* pv = ps ? ps->GetVehicle() : nullptr;
        if (pv && !pv->IsFull() && pv->HasUnclaimedSeats() &&
            math::Distance(player->Position(), body->Position()) < GET_IN_PLAYER_VEHICLE_RANGE)
            s.EnterVehicle(pv);
    }
    sv = s.squadVehicle.Get();
    // 3. (Once: a burning wreck left behind needs no more orders.)
    if (sv && sv->burning && !sv->IsEmpty()) s.ExitVehicle();
    // 4. Someone must drive once everyone is in.
    if (!body->fallenOver && sv && !sv->dead && s.AllSeated() && body->IsSeated() && !sv->HasDriver())
        body->SwitchSeat(0);
}

bool AiActorController::BoardNearbyVehicle(Squad& s) {
    if (s.HasVehicle()) return false;
    const int members = static_cast<int>(s.MemberCount());
    for (Vehicle* v : NearbyNonFullVehicles()) {
        if (dynamic_cast<Boat*>(v) && !BoatWorthTaking(*v, s)) continue;
        int seats = v->EmptySeats();
        if (v->claimedByPlayer) {
            // The player's vehicle: a friend keeps a seat for him, a foe leaves it alone.
            if (actor->team != v->ownerTeam) break;
            ++seats;
        }
        if (seats >= members) {
            s.EnterVehicle(v);
            return true;
        }
    }
    return false;
}
