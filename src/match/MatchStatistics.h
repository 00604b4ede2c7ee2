#pragma once
// After-match statistics, read from the match's own event log lines (a file,
// or the lines the running match has written so far): score and flags of both
// teams over time, kills per minute, where soldiers died, and the player's own
// kills, deaths, accuracy and favourite weapon.
//
// A kill belongs to whoever hit the dead soldier last since he spawned (the
// "hit" lines' "by"), or to the "killer" a vehicle blast names. Accuracy is
// the player's hits over his shots ("hit" lines by him over his "fire" lines),
// at most 1. The favourite weapon is the one he fired most (of two with as many
// shots, the one that got there first).
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

class MatchStatistics {
public:
    static constexpr double MINUTE = 60.0;  // s per bin of kills per minute

    struct Sample {
        double t = 0;  // s since the match start
        int blue = 0, red = 0;
    };
    struct Death {
        double t = 0;
        Vec3 position{0.0f};
        int team = -1;  // of the soldier who died
    };
    struct Player {
        int actor = 0;  // 0 until the player's soldier first spawns
        int kills = 0, deaths = 0, shots = 0, hits = 0;
        std::string favouriteWeapon;  // "" before his first shot
        int favouriteShots = 0;
        float Accuracy() const { return shots > 0 ? std::min(1.0f, static_cast<float>(hits) / shots) : 0.0f; }
    };

    // Lines that are not JSON objects with "t" and "ev" are skipped.
    static MatchStatistics FromLines(const std::vector<std::string>& lines);
    static std::optional<MatchStatistics> FromFile(const std::string& path, std::string& error);
    // One more line of the log, in order.
    void Add(const std::string& line);

    std::string level;
    double duration = 0;                             // s: the last line's t
    std::vector<Sample> score;                       // each "score" line, from (0, 0, 0)
    std::vector<Sample> flags;                       // each "flags" line, from (0, 0, 0)
    std::vector<Death> deaths;                       // in order
    std::array<std::vector<int>, 2> killsPerMinute;  // [killing team][minute]
    std::array<int, 2> kills{0, 0};                  // by the killing team
    int winner = -1;                                 // the first "victory", -1 without one
    Player player;

private:
    void Kill(int victim, int killer, int killerTeam, double t);

    std::map<int, int> lastHitBy_;            // victim -> shooter since the victim spawned
    std::map<std::string, int> playerShots_;  // weapon -> shots by the player
};
