/*
 * Builds the statistics by replaying log lines one at a time through Add, which sorts them by
 * their "ev" text. Hits are remembered per victim until a death or a new spawn, and Kill turns
 * each death into player and team totals. Lines must therefore arrive in log order.
 */
#include "match/MatchStatistics.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace {
using json = nlohmann::json;

// A missing key, a string or a fractional number such as 2.0 gives the fallback.
int Int(const json& e, const char* key, int fallback = 0) {
    auto it = e.find(key);
    return it != e.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

MatchStatistics::Sample SampleOf(const json& e, double t) {
    return {t, Int(e, "blue"), Int(e, "red")};
}
}  // namespace

MatchStatistics MatchStatistics::FromLines(const std::vector<std::string>& lines) {
    MatchStatistics s;
    for (const std::string& l : lines) s.Add(l);
    return s;
}

std::optional<MatchStatistics> MatchStatistics::FromFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the event log " + path;
        return std::nullopt;
    }
    MatchStatistics s;
    for (std::string line; std::getline(in, line);) s.Add(line);
    return s;
}

void MatchStatistics::Add(const std::string& line) {
    // With exceptions off, malformed text yields a discarded value, which fails the object test
    // below.
    const json e = json::parse(line, nullptr, false);
    if (!e.is_object() || !e.contains("t") || !e["t"].is_number() || !e.contains("ev") ||
        !e["ev"].is_string())
        return;
    const double t = e["t"].get<double>();
    const std::string kind = e["ev"].get<std::string>();
    duration = std::max(duration, t);
    if (kind == "match_start") {
        level = e.value("level", "");
        score = {Sample{}};
        flags = {Sample{}};
    } else if (kind == "score") {
        score.push_back(SampleOf(e, t));
    } else if (kind == "flags") {
        flags.push_back(SampleOf(e, t));
    } else if (kind == "victory") {
        if (winner < 0) winner = Int(e, "team", -1);
    } else if (kind == "spawn") {
        const int actor = Int(e, "actor");
        // A hit from an earlier life must not earn credit for the next death.
        lastHitBy_.erase(actor);
        if (e.contains("ai") && e["ai"] == false) player.actor = actor;
    } else if (kind == "fire") {
        // A line without an actor reads as 0, so an unknown player has to be ruled out first.
        if (player.actor == 0 || Int(e, "actor") != player.actor) return;
        ++player.shots;
        const std::string weapon = e.value("weapon", "");
        // Strictly more is needed: with a rifle at 3 shots, a pistol takes over at 4, not at 3.
        if (const int n = ++playerShots_[weapon]; n > player.favouriteShots) {
            player.favouriteWeapon = weapon;
            player.favouriteShots = n;
        }
    } else if (kind == "hit") {
        const int by = Int(e, "by");
        // Hits on oneself are remembered here too, but do not count as player hits.
        if (by != 0) lastHitBy_[Int(e, "actor")] = by;
        if (player.actor != 0 && by == player.actor && Int(e, "actor") != player.actor) ++player.hits;
    } else if (kind == "death") {
        Death d;
        d.t = t;
        d.team = Int(e, "team", -1);
        if (const auto it = e.find("pos"); it != e.end() && it->is_array() && it->size() == 3)
            d.position = Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
        deaths.push_back(d);
        const int victim = Int(e, "actor");
        auto hit = lastHitBy_.find(victim);
        // An explicit killer wins over the last hitter; 0 means nobody.
        const int killer = e.contains("killer")      ? Int(e, "killer")
                           : hit != lastHitBy_.end() ? hit->second
                                                     : 0;
        Kill(victim, killer, Int(e, "killerTeam", -1), t);
    }
}

void MatchStatistics::Kill(int victim, int killer, int killerTeam, double t) {
    lastHitBy_.erase(victim);
    if (player.actor != 0 && victim == player.actor) ++player.deaths;
    // A player who kills himself gains a death but no kill.
    if (player.actor != 0 && killer == player.actor && victim != player.actor) ++player.kills;
    if (killerTeam != 0 && killerTeam != 1) return;
    ++kills[killerTeam];
    std::vector<int>& bins = killsPerMinute[killerTeam];
    // A death at 125 s falls in bin 2, so both teams' lists grow to at least three bins and stay
    // equally long.
    const size_t minute = static_cast<size_t>(t / MINUTE);
    for (std::vector<int>& b : killsPerMinute)
        if (b.size() <= minute) b.resize(minute + 1, 0);
    ++bins[minute];
}
