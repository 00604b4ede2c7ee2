// After-match statistics from a small match's event log written out line by
// line, every figure worked out by hand from the lines.
#include <gtest/gtest.h>

#include <fstream>

#include "TempFolder.h"
#include "match/MatchStatistics.h"

namespace {
// Blue: the player (1) and a bot (2); red: bots 3 and 4.
const std::vector<std::string> SMALL_MATCH = {
    R"({"t":0.0,"ev":"match_start","level":"proving_ground","seed":1,"team0Bots":1,"team1Bots":2})",
    R"({"t":0.017,"ev":"flags","blue":1,"red":0})",
    R"({"t":0.017,"ev":"flags","blue":1,"red":1})",
    R"({"t":11.0,"ev":"spawn","actor":1,"team":0,"ai":false,"point":"BlueSpawn","pos":[0.0,0.0,-40.0]})",
    R"({"t":11.0,"ev":"spawn","actor":2,"team":0,"ai":true,"point":"BlueSpawn","pos":[3.0,0.0,-40.0]})",
    R"({"t":11.0,"ev":"spawn","actor":3,"team":1,"ai":true,"point":"RedSpawn","pos":[0.0,0.0,40.0]})",
    R"({"t":11.0,"ev":"spawn","actor":4,"team":1,"ai":true,"point":"RedSpawn","pos":[3.0,0.0,40.0]})",
    R"({"t":20.0,"ev":"fire","actor":1,"weapon":"AK47"})",
    R"({"t":20.05,"ev":"fire","actor":1,"weapon":"AK47"})",
    R"({"t":20.1,"ev":"fire","actor":1,"weapon":"AK47"})",
    R"({"t":20.1,"ev":"hit","actor":3,"by":1,"damage":30.0,"part":"Head"})",
    R"({"t":20.2,"ev":"fire","actor":2,"weapon":"M4"})",
    R"({"t":20.3,"ev":"hit","actor":3,"by":2,"damage":20.0,"part":"Chest"})",
    R"({"t":20.4,"ev":"hit","actor":3,"by":1,"damage":30.0,"part":"Chest"})",
    R"({"t":20.4,"ev":"death","actor":3,"team":1,"killerTeam":0,"pos":[1.0,0.0,2.0]})",
    R"({"t":20.4,"ev":"score","blue":1,"red":0})",
    R"({"t":45.0,"ev":"fire","actor":1,"weapon":"Pistol"})",
    R"({"t":46.0,"ev":"hit","actor":1,"by":1,"damage":10.0,"part":"Leg"})",
    "not a line of the log",
    R"({"t":61.0,"ev":"hit","actor":1,"by":4,"damage":90.0,"part":"Chest"})",
    R"({"t":61.0,"ev":"death","actor":1,"team":0,"killerTeam":1,"pos":[5.0,0.0,5.0]})",
    R"({"t":61.0,"ev":"score","blue":1,"red":1})",
    R"({"t":70.0,"ev":"owner","point":"Center","owner":0,"control":1.0})",
    R"({"t":70.0,"ev":"flags","blue":2,"red":1})",
    R"({"t":75.0,"ev":"spawn","actor":3,"team":1,"ai":true,"point":"RedSpawn","pos":[0.0,0.0,40.0]})",
    R"({"t":81.0,"ev":"spawn","actor":1,"team":0,"ai":false,"point":"Center","pos":[0.0,0.0,0.0]})",
    R"({"t":85.0,"ev":"death","actor":3,"team":1,"killerTeam":0,"pos":[-2.5,1.0,7.0]})",
    R"({"t":85.0,"ev":"score","blue":3,"red":1})",
    R"({"t":90.0,"ev":"fire","actor":1,"weapon":"AK47"})",
    R"({"t":90.1,"ev":"hit","actor":4,"by":1,"damage":25.0,"part":"Arm"})",
    R"({"t":91.0,"ev":"death","actor":4,"team":1,"killerTeam":0,"pos":[8.0,0.0,9.0],"killer":2,"weapon":"vehicle","vehicle":7})",
    R"({"t":91.0,"ev":"score","blue":5,"red":1})",
    R"({"t":125.0,"ev":"victory","team":0})",
    R"({"t":130.0,"ev":"match_end"})",
};

// The size check guards the indexing below. An ASSERT ends just this helper, so the calling test
// carries on with its other figures; the index printed on failure tells which sample differs.
void ExpectSamples(const std::vector<MatchStatistics::Sample>& got,
                   const std::vector<MatchStatistics::Sample>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].t, want[i].t) << i;
        EXPECT_EQ(got[i].blue, want[i].blue) << i;
        EXPECT_EQ(got[i].red, want[i].red) << i;
    }
}
}  // namespace

// Feeds in the whole log at once. The malformed line in its middle must be passed over without
// stopping the reading, since the later deaths, scores and victory all count below.
TEST(MatchStatisticsTest, SmallMatchFiguresWorkedOutByHand) {
    const MatchStatistics s = MatchStatistics::FromLines(SMALL_MATCH);
    EXPECT_EQ(s.level, "proving_ground");
    // The time of the last event, match_end at 130 s, and not that of the victory at 125 s.
    EXPECT_DOUBLE_EQ(s.duration, 130.0);
    EXPECT_EQ(s.winner, 0);
    // The series opens with a 0:0 sample at time 0 that no score line gives, then takes one sample
    // per score line.
    ExpectSamples(s.score, {{0, 0, 0}, {20.4, 1, 0}, {61, 1, 1}, {85, 3, 1}, {91, 5, 1}});
    // Two flags lines share the time 0.017 and both are kept, so samples are not merged by time.
    ExpectSamples(s.flags, {{0, 0, 0}, {0.017, 1, 0}, {0.017, 1, 1}, {70, 2, 1}});
    // Kills come from the deaths' killerTeam: 20.4, 85 and 91 s for blue, 61 s for red. They are
    // not the score, which reaches 5 for blue because the later kills add 2 points each.
    EXPECT_EQ(s.kills[0], 3);
    EXPECT_EQ(s.kills[1], 1);
    // Minute 0: blue's kill at 20.4 s; minute 1: red's at 61 s, blue's at 85 and 91 s.
    EXPECT_EQ(s.killsPerMinute[0], (std::vector<int>{1, 2}));
    // Red's quiet first minute still holds a 0, which keeps the index equal to the minute. The
    // list ends with the minute of the last kill (91 s, index 1), although the match runs on into
    // index 2.
    EXPECT_EQ(s.killsPerMinute[1], (std::vector<int>{0, 1}));

    ASSERT_EQ(s.deaths.size(), 4u);
    // The victims' teams in log order: actors 3, 1, 3 and 4.
    const int teams[] = {1, 0, 1, 1};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(s.deaths[i].team, teams[i]) << i;
    // These coordinates are exact in binary, so the float position can be compared without a
    // tolerance.
    EXPECT_EQ(s.deaths[2].position, Vec3(-2.5f, 1.0f, 7.0f));
    EXPECT_DOUBLE_EQ(s.deaths[3].t, 91.0);

    // The player: he hit 3 last before it died (20.4 s); 3 died again at 85 s with no
    // hit since its respawn, and the jeep's driver (2) killed 4 at 91 s though the
    // player had hit it. His own grenade's hit on himself is no hit.
    EXPECT_EQ(s.player.actor, 1);
    // Actor 1 is the player because its spawn lines say "ai":false.
    EXPECT_EQ(s.player.kills, 1);
    EXPECT_EQ(s.player.deaths, 1);
    // Three shots around 20 s, the pistol at 45 s and one more at 90 s; the bot's M4 shot is left
    // out.
    EXPECT_EQ(s.player.shots, 5);
    // The hits at 20.1, 20.4 and 90.1 s. Two of them struck the same soldier, so hits are counted
    // per line and not per victim.
    EXPECT_EQ(s.player.hits, 3);
    // 3 hits / 5 shots = 0.6.
    EXPECT_FLOAT_EQ(s.player.Accuracy(), 0.6f);
    EXPECT_EQ(s.player.favouriteWeapon, "AK47");
    // Four AK47 shots against one from the pistol.
    EXPECT_EQ(s.player.favouriteShots, 4);
}

TEST(MatchStatisticsTest, LinesAddedAsTheyComeAndFromAFile) {
    MatchStatistics live;
    // The figures can be read after any line, with no closing step. Index 14 is the death of actor
    // 3 and index 15 the score that follows it.
    for (size_t i = 0; i < 16; ++i) live.Add(SMALL_MATCH[i]);  // up to the first score line
    EXPECT_EQ(live.kills[0], 1);
    // That death names no killer, so the credit rests on the last hit: the player's at 20.4 s
    // comes after the bot's at 20.3 s.
    EXPECT_EQ(live.player.kills, 1);
    EXPECT_DOUBLE_EQ(live.duration, 20.4);
    // -1 stands for no winner until a victory line arrives.
    EXPECT_EQ(live.winner, -1);

    TempFolder folder("statistics");
    const std::string path = folder / "e.jsonl";
    {
        // The inner block closes the stream, so all the lines are on disk before the file is read
        // back.
        std::ofstream out(path);
        for (const std::string& l : SMALL_MATCH) out << l << '\n';
    }
    std::string error;
    std::optional<MatchStatistics> read = MatchStatistics::FromFile(path, error);
    // Stops the test here on failure, since the lines below dereference the optional.
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->kills, MatchStatistics::FromLines(SMALL_MATCH).kills);
    EXPECT_EQ(read->player.hits, 3);
    // A file that cannot be opened gives an empty optional and puts the reason in error.
    EXPECT_FALSE(MatchStatistics::FromFile(folder / "missing.jsonl", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);

    // A bots-only log: no player figures, no division by zero.
    const MatchStatistics bots =
        MatchStatistics::FromLines({SMALL_MATCH[0], SMALL_MATCH[5], SMALL_MATCH[14]});
    // The picked lines are the match start, bot 3's spawn and its death, so no spawn marks a
    // player and the actor stays 0.
    EXPECT_EQ(bots.player.actor, 0);
    EXPECT_EQ(bots.player.Accuracy(), 0.0f);
    // The team's kill needs neither a hit nor a known killer, just the death line's killerTeam.
    EXPECT_EQ(bots.kills[0], 1);
}
