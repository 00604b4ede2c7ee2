// Short headless battles whose event logs must keep the rules that hold in
// every battle (BattleInvariants.h), and the checker's own rules, each shown
// to catch the fault it names.
#include <gtest/gtest.h>

#include <fstream>

#include "BattleInvariants.h"
#include "EventLogReader.h"
#include "TempFolder.h"
#include "app/Program.h"
#include "platform/core/Log.h"

namespace {
// Plays whole battles through Program::Run, reads back the event log each one writes and expects
// the checker to find nothing broken. A second test feeds the same checker short handwritten logs,
// so that silence about a battle means something. Both turn the checker's findings into one string
// here, a finding per row: empty means every rule held, and otherwise a failure prints the whole
// list.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}
}  // namespace

TEST(BattleInvariantsTest, ShortBattlesKeepEveryRule) {
    Log::SetQuiet(true);
    TempFolder folder("invariants");
    // The stream is a temporary that closes at the end of this statement, so the script is fully
    // on disk before a battle opens it. Only the first battle is given it.
    std::ofstream(folder / "play.jsonl") << R"({"t": 11.5, "key": "w", "down": true}
{"t": 13.0, "mouse": "motion", "dx": 90, "dy": 0}
{"t": 13.5, "mouse": "down", "button": 0}
{"t": 16.0, "mouse": "up", "button": 0}
{"t": 16.5, "key": "r", "tap": true}
{"t": 18.0, "key": "4", "tap": true}
{"t": 18.5, "mouse": "click", "button": 0}
{"t": 20.0, "key": "w", "down": false}
{"t": 22.0, "key": "1", "tap": true}
{"t": 22.5, "mouse": "down", "button": 0}
{"t": 30.0, "mouse": "up", "button": 0}
)";
    // Level, seconds and seed must open each list in this order, since the loop takes the level
    // from index 1 and the seed from index 5. The level also names the log file, so two battles on
    // one level would write to the same path.
    const std::vector<std::vector<std::string>> battles = {
        {"--level", "proving_ground", "--seconds", "120", "--seed", "11", "--input", folder / "play.jsonl"},
        {"--level", "valley", "--seconds", "150", "--seed", "23", "--night", "--reverse"},
        {"--level", "town", "--seconds", "90", "--seed", "37", "--assault", "--spawn-time", "6"},
    };
    // Taken by value because the list is extended below.
    for (std::vector<std::string> args : battles) {
        SCOPED_TRACE(args[1] + " seed " + args[5]);
        // Built before --headless is inserted at the front: after that, index 1 holds "--level"
        // instead of the level's name.
        const std::string events = folder / (args[1] + ".jsonl");
        args.insert(args.begin(), "--headless");
        args.insert(args.end(), {"--events", events, "--config-dir", folder / "config"});
        // Keeps the battle's own output out of the test report. The capture has to be ended before
        // the next round starts another.
        testing::internal::CaptureStdout();
        ASSERT_EQ(Program::Run(args), 0);
        testing::internal::GetCapturedStdout();
        EventLogReader log = EventLogReader::FromFile(events);
        ASSERT_EQ(log.error(), "");
        // An empty log breaks no rule, so these minimum counts keep a battle in which nothing
        // happened from passing.
        EXPECT_GT(log.OfKind("death").size(), 5u) << "a battle took place";
        EXPECT_GT(log.OfKind("projectile_end").size(), 50u);
        EXPECT_EQ(Joined(BattleInvariants::Check(log)), "");
    }
    Log::SetQuiet(false);
}

TEST(BattleInvariantsTest, EachRuleCatchesItsFault) {
    // A small good log, then the same with one fault planted.
    const std::vector<std::string> good = {
        R"({"t":0.0,"ev":"match_start"})",
        R"({"t":1.0,"ev":"spawn","actor":1,"team":0})",
        R"({"t":1.0,"ev":"spawn","actor":2,"team":1})",
        R"({"t":2.0,"ev":"target","actor":1,"target":2})",
        R"({"t":2.0,"ev":"fire","actor":1,"weapon":"M4","ammo":30})",
        R"({"t":2.0,"ev":"shot","projectile":1,"by":1,"weapon":"M4","lifetime":2.0})",
        R"({"t":2.1,"ev":"hit","actor":2,"by":1,"damage":40.0,"part":"Spine","health":60.0,"projectile":1})",
        R"({"t":2.1,"ev":"projectile_end","projectile":1,"end":"hit"})",
        R"({"t":3.0,"ev":"shot","projectile":2,"by":1,"weapon":"RPG","lifetime":5.0})",
        R"({"t":3.5,"ev":"explosion","by":1,"projectile":2})",
        R"({"t":3.5,"ev":"death","actor":2,"team":1,"killerTeam":0})",
        R"({"t":3.5,"ev":"hit","actor":2,"by":1,"damage":90.0,"part":"explosion","health":-30.0})",
        R"({"t":3.5,"ev":"score","blue":1,"red":0})",
        R"({"t":6.0,"ev":"projectile_end","projectile":2,"end":"exploded"})",
        R"({"t":9.5,"ev":"shot","projectile":3,"by":1,"weapon":"M4","lifetime":2.0})",
        R"({"t":10.0,"ev":"match_end"})",
    };
    // The base log must raise nothing, or a finding below could come from it and not from the
    // planted line. It also holds cases that are allowed: the hit that kills is logged after the
    // death at the same 3.5 s, and projectile 3, fired at 9.5 s with 2 s to live, has no end
    // because the match stops at 10 s.
    ASSERT_EQ(Joined(BattleInvariants::Check(EventLogReader::FromLines(good))), "");
    // Indices count from 0 in the good log. Inserting at 10 puts a second explosion between the
    // first one (9) and the death (10). Replacing 7 with an end at 4.5 s makes projectile 1, shot
    // at 2.0 s with a lifetime of 2.0 s, last half a second too long.
    struct Case {
        size_t replace;  // line replaced (or inserted before, when `insert`)
        bool insert;
        const char* line;
        // Part of the text the checker must report, not the whole message.
        const char* broken;
    } cases[] = {
        {10, true, R"({"t":3.5,"ev":"explosion","by":1,"projectile":2})", "exploded again"},
        {13, true, R"({"t":4.0,"ev":"hit","actor":2,"by":1,"damage":5.0,"part":"Head","health":-35.0})",
         "hit while dead"},
        {13, true, R"({"t":4.0,"ev":"target","actor":1,"target":2})", "took a dead soldier as its target"},
        {13, true, R"({"t":4.0,"ev":"fire","actor":2,"weapon":"M4","ammo":3})", "fired while dead"},
        {6, false,
         R"({"t":2.1,"ev":"hit","actor":2,"by":1,"damage":100.0,"part":"Spine","health":0.0,"projectile":1})",
         "health at or below 0 and not dead"},
        {4, false, R"({"t":2.0,"ev":"fire","actor":1,"weapon":"M4","ammo":0})", "fired an empty magazine"},
        {12, false, R"({"t":3.5,"ev":"score","blue":0,"red":1})", "scored for the wrong side"},
        {12, false, R"({"t":3.5,"ev":"owner","point":"Farm"})", "never scored"},
        {13, true, R"({"t":4.0,"ev":"score","blue":2,"red":0})", "a score with no death to score"},
        {7, false, R"({"t":2.1,"ev":"snapshot"})", "projectile 1 shot at 2.000000 never ended"},
        {7, false, R"({"t":4.5,"ev":"projectile_end","projectile":1,"end":"expired"})",
         "outlived its lifetime"},
        {8, true, R"({"t":2.1,"ev":"projectile_end","projectile":1,"end":"impact"})", "ended twice"},
        {10, true, R"({"t":3.5,"ev":"death","actor":2,"team":1,"killerTeam":0})", "died while dead"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so faults do not pile up and the indices stay true.
        std::vector<std::string> lines = good;
        // Insertion adds an event that should not be there; replacement is for an event that has
        // to be missing or different.
        if (c.insert)
            lines.insert(lines.begin() + static_cast<long>(c.replace), c.line);
        else
            lines[c.replace] = c.line;
        const std::string broken = Joined(BattleInvariants::Check(EventLogReader::FromLines(lines)));
        // Searches within all findings, since one planted line may break further rules as well.
        EXPECT_NE(broken.find(c.broken), std::string::npos) << c.line << "\ngot: " << broken;
    }
}
