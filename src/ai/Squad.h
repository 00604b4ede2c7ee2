#pragma once
// A group of bots with a leader whose brain gives the orders: attack the
// nearest spawn point worth taking, dig in toward incoming fire, board or leave
// a vehicle. Members carry orders out through their own movement and cover.
// Shared by its members' brains (std::shared_ptr); it lives while any member
// refers to it. Every order is written to the event log as "order".
#include <memory>
#include <string>
#include <vector>

#include "match/SpawnPoint.h"
#include "platform/core/Ref.h"
#include "vehicles/Vehicle.h"

class Actor;
class AiActorController;

class Squad : public std::enable_shared_from_this<Squad> {
public:
    enum class State { Stationary = 0, Moving = 1, DigIn = 2, MovingThenDigIn = 3, EnterVehicle = 4 };

    static constexpr float GROUPED_UP_DISTANCE = 7.0f;  // m from the squad centre
    static constexpr float MOVE_SPREAD = 3.0f;          // m, members scatter this far around a move point
    static constexpr float SPLIT_READY_TIME = 0.5f;     // s before a split-off squad takes orders
    static constexpr float BOARDING_TIME = 30.0f;       // s the boarding members get to take their seats

    static inline int nextNumber = 1;

    // Squad(members, timeUntilReady): numbers the squad, makes the first member
    // leader and tells every member it joined.
    static std::shared_ptr<Squad> Create(std::vector<AiActorController*> members, float timeUntilReady);

    Ref<AiActorController> leader;
    std::vector<Ref<AiActorController>> members;  // joining order
    bool hasAssignedOrder = false;
    State state = State::Stationary;
    Ref<Vehicle> squadVehicle;
    int number = 0;
    Ref<SpawnPoint> targetSpawnPoint;
    float readyTime = 0;      // game time before which the leader gives no attack orders
    float boardingUntil = 0;  // game time the boarding of `squadVehicle` ends
    bool groupedUp = false;

    // Membership.
    void DropMember(AiActorController* member);
    std::shared_ptr<Squad> SplitSquad(const std::vector<AiActorController*>& leaving);

    // Queries.
    bool Ready() const;
    bool HasVehicle() const { return static_cast<bool>(squadVehicle); }
    bool AllSeated() const;
    bool IsTakingFire() const;
    Actor* GetTarget() const;
    bool MemberNeedsResupply() const;
    bool MemberNeedsHealth() const;
    bool HasTargetSpawnPoint() const { return static_cast<bool>(targetSpawnPoint); }
    SpawnPoint* ClosestSpawnPoint() const;
    bool ShouldGotoSpawnPoint(SpawnPoint* sp) const;
    size_t MemberCount() const { return members.size(); }

    // Orders.
    void MoveTo(const Vec3& point);
    void MoveToAndDigIn(const Vec3& point);
    void DigInTowards(const Vec3& direction);
    void AttackSpawnPoint(SpawnPoint* sp);
    void ReissueAttackOrder();
    void NewAttackOrder();
    void EnterVehicle(Vehicle* vehicle);
    void ExitVehicle();
    void LeaveAnyCover();
    // The player's order from the map: attack the point, or dig in at it. The
    // order's log line carries "by": "player".
    void PlayerOrder(SpawnPoint* sp, bool attack);

    void Update();
    void UpdateGroupedUpFlag();
    void UpdateVehicleStatus();

    static const char* StateName(State s);

private:
    void Move(const Vec3& point);  // MoveTo without its log line (attack orders log their own)
    int LeaderTeam() const;
    void LogOrder(const char* kind, const std::string& target) const;
    void LogOrder(const char* kind, const Vec3& target) const;

    const char* orderedBy_ = nullptr;  // "player" while the player's order is given
};
