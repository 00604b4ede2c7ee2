#pragma once
// A group of bots with a leader whose brain gives the orders. Shared by its
// members' brains (std::shared_ptr); it lives while any member refers to it.
#include <memory>
#include <vector>

#include "match/SpawnPoint.h"
#include "platform/core/Ref.h"
#include "vehicles/Vehicle.h"

class AiActorController;

class Squad : public std::enable_shared_from_this<Squad> {
public:
    enum class State { Stationary = 0, Moving = 1, DigIn = 2, MovingThenDigIn = 3, EnterVehicle = 4 };

    static constexpr float GROUPED_UP_DISTANCE = 7.0f;  // m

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
    float readyTime = 0;  // game time before which the leader gives no attack orders
    bool groupedUp = false;

    void DropMember(AiActorController* member);
    std::shared_ptr<Squad> SplitSquad(const std::vector<AiActorController*>& leaving);

    bool Ready() const;
    bool HasVehicle() const { return static_cast<bool>(squadVehicle); }
    bool HasTargetSpawnPoint() const { return static_cast<bool>(targetSpawnPoint); }
    void UpdateGroupedUpFlag();
    size_t MemberCount() const { return members.size(); }
};
