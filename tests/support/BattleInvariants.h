#pragma once
// What must hold in every battle's event log, whatever the level, seed or
// options: Check() returns one line per broken rule (empty when all hold).
//   - every explosive explodes at most once;
//   - nobody is hit, killed, shot at (targeted) or fires while dead, except the
//     hit that killed (logged just after its death line, at the same time);
//   - health after a hit is at most 100, and at or below 0 only on the killing hit;
//   - nobody fires an empty magazine;
//   - every death scores once (the next score line), for the killer's side only;
//   - every shot's projectile ends once (a hit, an impact, an explosion or
//     expiry), within its lifetime, unless still in flight at the match's end;
//     an explosive ends at its blast (its object stays a while for the smoke).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EventLogReader.h"

class BattleInvariants {
public:
    static std::vector<std::string> Check(const EventLogReader& log) {
        BattleInvariants c;
        for (const EventLogReader::Event& e : log.events()) {
            c.Read(e);
            if (c.ended_) break;
        }
        c.Finish();
        return c.broken_;
    }

private:
    struct Shot {
        double t = 0, lifetime = 0;
        bool ended = false;
    };
    struct Soldier {
        bool dead = true;  // until its first spawn
        double diedAt = -1;
        bool killingHitSeen = false;
    };

    void Read(const EventLogReader::Event& e) {
        const std::string kind = e["ev"];
        const double t = e["t"];
        auto id = [&](const char* field) { return e.value(field, int64_t(0)); };
        if (kind == "match_end") {
            ended_ = true;
            end_ = t;
        } else if (kind == "spawn") {
            soldiers_[id("actor")] = Soldier{false, -1, false};
        } else if (kind == "death") {
            Soldier& s = soldiers_[id("actor")];
            if (s.dead) Broken(e, "died while dead");
            s = Soldier{true, t, false};
            pendingScores_.push_back(e);
        } else if (kind == "score") {
            const int blue = e["blue"], red = e["red"];
            if (pendingScores_.empty()) {
                Broken(e, "a score with no death to score");
            } else {
                const EventLogReader::Event death = pendingScores_.front();
                pendingScores_.erase(pendingScores_.begin());
                const int killer = death["killerTeam"];
                const int gainBlue = blue - blue_, gainRed = red - red_;
                if (gainBlue < 0 || gainRed < 0 || (killer != 0 && gainBlue) || (killer != 1 && gainRed))
                    Broken(e, "scored for the wrong side after " + death.dump());
            }
            blue_ = blue;
            red_ = red;
        } else if (kind == "hit") {
            auto it = soldiers_.find(id("actor"));
            const double health = e.value("health", 1.0);
            if (health > 100.0 + 1e-3) Broken(e, "health above 100");
            if (it == soldiers_.end() || it->second.dead) {
                Soldier* s = it == soldiers_.end() ? nullptr : &it->second;
                if (!s || s->diedAt != t || s->killingHitSeen)
                    Broken(e, "hit while dead");
                else
                    s->killingHitSeen = true;
            } else if (health <= 0) {
                Broken(e, "health at or below 0 and not dead");
            }
        } else if (kind == "fire") {
            auto it = soldiers_.find(id("actor"));
            if (id("actor") > 0 && (it == soldiers_.end() || it->second.dead)) Broken(e, "fired while dead");
            if (e.contains("ammo") && e["ammo"] == 0) Broken(e, "fired an empty magazine");
        } else if (kind == "target") {
            auto it = soldiers_.find(id("target"));
            if (it == soldiers_.end() || it->second.dead) Broken(e, "took a dead soldier as its target");
        } else if (kind == "explosion" && e.contains("projectile") && id("projectile") > 0) {
            if (!exploded_.insert(id("projectile")).second) Broken(e, "exploded again");
            // The blast ends the shot; the object stays a while for its smoke.
            if (auto it = shots_.find(id("projectile")); it != shots_.end()) End(e, it->second, t);
        } else if (kind == "shot") {
            shots_[id("projectile")] = Shot{t, e["lifetime"], false};
        } else if (kind == "projectile_end") {
            auto it = shots_.find(id("projectile"));
            if (it == shots_.end()) {
                Broken(e, "ended a projectile never shot");
            } else if (e["end"] != "exploded" || !exploded_.count(id("projectile"))) {
                End(e, it->second, t);
            }
        }
    }

    void End(const EventLogReader::Event& e, Shot& shot, double t) {
        if (shot.ended) Broken(e, "ended twice");
        if (t > shot.t + shot.lifetime + 0.1) Broken(e, "outlived its lifetime");
        shot.ended = true;
    }

    void Finish() {
        for (const auto& [projectile, shot] : shots_)
            if (!shot.ended && (!ended_ || shot.t + shot.lifetime + 0.1 < end_))
                broken_.push_back("projectile " + std::to_string(projectile) + " shot at " +
                                  std::to_string(shot.t) + " never ended");
        for (const EventLogReader::Event& d : pendingScores_) broken_.push_back("never scored: " + d.dump());
    }

    void Broken(const EventLogReader::Event& e, const std::string& why) {
        if (broken_.size() < 20) broken_.push_back(why + ": " + e.dump());
    }

    std::map<int64_t, Soldier> soldiers_;
    std::map<int64_t, Shot> shots_;
    std::set<int64_t> exploded_;
    std::vector<EventLogReader::Event> pendingScores_;
    std::vector<std::string> broken_;
    int blue_ = 0, red_ = 0;
    bool ended_ = false;
    double end_ = 0;
};
