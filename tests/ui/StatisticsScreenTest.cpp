// The statistics screen follows the event log as the match writes it, opens
// once the victory banner has had its time, and draws its charts only while open.
#include "GameTest.h"
#include "platform/core/EventLog.h"
#include "platform/input/Input.h"
#include "platform/ui/Overlay.h"
#include "ui/StatisticsScreen.h"

namespace {
class StatisticsScreenTest : public GameTest {
protected:
    StatisticsScreenTest() { EventLog::SetOrigin(0); }
    StatisticsScreen& Screen() {
        Object& o = scene().CreateObject("StatisticsScreen");
        return *o.AddComponent<StatisticsScreen>();
    }
};
}  // namespace

TEST_F(StatisticsScreenTest, FollowsTheLogAndOpensAfterTheVictoryBanner) {
    StatisticsScreen& screen = Screen();
    EventLog::Write("match_start", {{"level", "proving_ground"}, {"seed", int64_t{1}}});
    EventLog::Write("spawn",
                    {{"actor", 1}, {"team", 0}, {"ai", false}, {"point", "Home"}, {"pos", Vec3(0.0f)}});
    EventLog::Write("fire", {{"actor", 1}, {"weapon", "AK47"}});
    EventLog::Write("hit", {{"actor", 2}, {"by", 1}, {"damage", 50.0}, {"part", "Head"}});
    EventLog::Write("death", {{"actor", 2}, {"team", 1}, {"killerTeam", 0}, {"pos", Vec3(1, 0, 2)}});
    EventLog::Write("score", {{"blue", 1}, {"red", 0}});
    const MatchStatistics& s = screen.Statistics();
    EXPECT_EQ(s.level, "proving_ground");
    EXPECT_EQ(s.kills[0], 1);
    EXPECT_EQ(s.player.kills, 1);
    EXPECT_FLOAT_EQ(s.player.Accuracy(), 1.0f);
    ASSERT_EQ(s.score.size(), 2u);

    Frames(2);
    EXPECT_FALSE(StatisticsScreen::IsOpen());
    EXPECT_TRUE(Overlay::Commands().empty()) << "nothing drawn while shut";
    EventLog::Write("victory", {{"team", 0}});
    RunUntil(Time::time + StatisticsScreen::AFTER_VICTORY - 1.0f);
    EXPECT_FALSE(StatisticsScreen::IsOpen()) << "the banner first";
    RunUntil(Time::time + 1.5f);
    EXPECT_TRUE(StatisticsScreen::IsOpen());
    EXPECT_GT(Overlay::Commands().size(), 20u) << "charts, map and figures";

    // F9 shuts it, and it does not open again on its own.
    Input::SetKey(Key::F9, true);
    InputFrames(1);
    Input::SetKey(Key::F9, false);
    InputFrames(1);
    EXPECT_FALSE(StatisticsScreen::IsOpen());
    RunUntil(Time::time + 2 * StatisticsScreen::AFTER_VICTORY);
    EXPECT_FALSE(StatisticsScreen::IsOpen());

    // Gone with its scene object, it hears no more lines.
    scene().Destroy(screen.object());
    Frames(1);
    EXPECT_EQ(StatisticsScreen::instance, nullptr);
    EventLog::Write("score", {{"blue", 2}, {"red", 0}});  // no listener left to call
}

// Placed on the level's load at its order, the screen is there before the match
// starts: it reads the match's first line, and the score chart starts at 0 : 0.
TEST_F(StatisticsScreenTest, PlacedOnLoadItReadsTheMatchFromItsFirstLine) {
    const int hook = engine.scenes.sceneLoaded.Subscribe(
        [](Scene& s, LoadSceneMode) { StatisticsScreen::PlaceIn(s); }, StatisticsScreen::LOAD_ORDER);
    LoadScene("proving_ground");
    engine.scenes.sceneLoaded.Unsubscribe(hook);
    ASSERT_NE(StatisticsScreen::instance, nullptr);
    const MatchStatistics& s = StatisticsScreen::instance->Statistics();
    ASSERT_FALSE(s.score.empty()) << "the match_start line gave the charts their origin";
    EXPECT_EQ(s.score.front().t, 0.0);
    EXPECT_EQ(s.score.front().blue + s.score.front().red, 0);
    ASSERT_FALSE(s.flags.empty());
    EXPECT_EQ(s.flags.front().t, 0.0);
}
