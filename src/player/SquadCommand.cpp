/*
 * Sends the squad whose living AI leader is closest to a point there, and keeps the latest order
 * in one shared record. Order writes that record and ShownFor only reads it, so a new order for
 * another point takes the map's mark away from the earlier one at once.
 */
#include "player/SquadCommand.h"

#include <limits>
#include <map>

#include "actors/Actor.h"
#include "ai/AiActorController.h"
#include "ai/Squad.h"
#include "match/ActorManager.h"
#include "match/SpawnPoint.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"

namespace {
struct Shown {
    Ref<SpawnPoint> point;
    SquadCommand::Given given;
    // Negative until the first order is given, which ShownFor takes as nothing to show.
    double at = -1;  // game time
};
Shown& Last() {
    static Shown last;
    return last;
}
}  // namespace

SquadCommand::Given SquadCommand::Order(SpawnPoint* point, int team) {
    if (!point) return {};
    // The living bots of the team, each squad once, judged by its leader.
    std::shared_ptr<Squad> nearest;
    float best = std::numeric_limits<float>::max();
    const Vec3 target = point->transform().Position();
    for (const Ref<Actor>& ref : ActorManager::AliveActorsOnTeam(team)) {
        Actor* a = ref.Get();
        auto* brain = a ? dynamic_cast<AiActorController*>(a->controller.Get()) : nullptr;
        if (!brain || !brain->squad || brain->squad->leader.Get() != brain) continue;
        const float d = math::Distance(a->Position(), target);
        // Strictly less, so of two leaders equally far away the one listed first gets the order.
        if (d < best) {
            best = d;
            nearest = brain->squad;
        }
    }
    if (!nearest) return {};
    Given given{nearest->number, point->owner != team};
    nearest->PlayerOrder(point, given.attack);
    // Reached only once a squad has been ordered; a call that finds none leaves the earlier mark
    // standing.
    Last() = {Ref<SpawnPoint>(point), given, Time::timeD};
    return given;
}

std::string SquadCommand::ShownFor(const SpawnPoint* point) {
    const Shown& last = Last();
    if (!point || last.point.Get() != point || last.at < 0 || Time::timeD - last.at > SHOWN_TIME) return {};
    return std::to_string(last.given.squad) + "队 " + (last.given.attack ? "进攻" : "防守");
}
