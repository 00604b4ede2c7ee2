#pragma once
// The player's squad orders from the map: the friendly squad nearest to a
// capture point is sent to attack it (a point his team does not hold) or to
// dig in and defend it (one it holds). The order shows on the map for
// SHOWN_TIME and goes into the event log with "by": "player".
#include <string>

class SpawnPoint;

class SquadCommand {
public:
    static constexpr float SHOWN_TIME = 20.0f;  // s of game time the map marks an order

    struct Given {
        int squad = 0;  // the squad's number; 0 when no squad of the team has a living leader
        bool attack = false;
    };
    // Orders the squad of `team` whose leader is nearest to `point`.
    static Given Order(SpawnPoint* point, int team);
    // What the map writes under a point: "3队 进攻" while an order for it is fresh, else "".
    static std::string ShownFor(const SpawnPoint* point);
};
