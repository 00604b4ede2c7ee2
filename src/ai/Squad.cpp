#include "ai/Squad.h"

#include <algorithm>

#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "match/SpawnPoint.h"
#include "platform/core/Time.h"
#include "vehicles/Vehicle.h"

std::shared_ptr<Squad> Squad::Create(std::vector<AiActorController*> list, float timeUntilReady) {
    auto squad = std::make_shared<Squad>();
    squad->number = nextNumber++;
    squad->state = State::Stationary;
    for (AiActorController* m : list) squad->members.emplace_back(m);
    if (!list.empty()) squad->leader = Ref<AiActorController>(list.front());
    squad->readyTime = Time::time + timeUntilReady;
    for (AiActorController* m : list) m->AssignedToSquad(squad);
    return squad;
}

void Squad::DropMember(AiActorController* member) {
    members.erase(std::remove(members.begin(), members.end(), Ref<AiActorController>(member)), members.end());
    if (!members.empty() && leader == member) leader = members.front();
}

std::shared_ptr<Squad> Squad::SplitSquad(const std::vector<AiActorController*>& leaving) {
    for (AiActorController* m : leaving) DropMember(m);
    return Create(leaving, 0.5f);
}

bool Squad::Ready() const {
    return Time::time > readyTime;
}

void Squad::UpdateGroupedUpFlag() {
    if (members.size() < 2) {
        groupedUp = false;
        return;
    }
    Vec3 center(0.0f);
    int n = 0;
    for (const auto& m : members)
        if (m) center += m->transform().Position(), ++n;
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
