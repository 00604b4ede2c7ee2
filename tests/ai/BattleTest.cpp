// A small whole battle made in code: two bases facing each other across open
// ground, bots with their own loadouts from the game's catalogue.
#include <map>

#include "AiFixture.h"

namespace {
class BattleTest : public AiFixture {
protected:
    BattleTest() { EventLog::SetOrigin(0); }
};
}  // namespace

TEST_F(BattleTest, EachSideKillsTheOther) {
    MakeManagers(5, 5);
    registry->actorTemplate = TemplateRef{"AiBot"};
    Ground();
    Catalogue();
    CapturePoint* blue = AddCapturePoint("Blue", {0, 0, -25}, 0);
    CapturePoint* red = AddCapturePoint("Red", {0, 0, 25}, 1);
    blue->canBeCaptured = red->canBeCaptured = false;
    blue->adjacentSpawnPoints.emplace_back(red);
    red->adjacentSpawnPoints.emplace_back(blue);
    StartMatch();
    RunUntil(100.0f);
    std::map<int, int> deaths;
    for (const EventLogReader::Event& e : Events("death")) ++deaths[e.at("team") == 0 ? 0 : 1];
    EXPECT_GT(deaths[0], 0) << "red killed blue soldiers";
    EXPECT_GT(deaths[1], 0) << "blue killed red soldiers";
    EXPECT_FALSE(Events("target").empty());
    EXPECT_FALSE(Events("order").empty());
    EXPECT_FALSE(Events("snapshot").empty());
}

TEST_F(BattleTest, SnapshotsEveryFiveSecondsListEverySoldierOnOneLine) {
    MakeManagers();
    Ground();
    StartMatch();
    const float started = Time::time;
    Actor* walker = Bot(0, {1.26f, 0, -3.04f});
    Actor* dead = Bot(1, {0, 0, 0}, false);
    Brain(walker)->Goto({1.26f, 0, 30});
    RunUntil(started + 10.1f);
    std::vector<EventLogReader::Event> lines = Events("snapshot");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(CapturedLog().error(), "") << "each snapshot is one line of JSON";
    EXPECT_NEAR(Times("snapshot")[1] - Times("snapshot")[0], 5.0f, 1e-3f);
    const EventLogReader::Event& s = lines[1];
    using Ints = std::vector<int64_t>;
    EXPECT_EQ(s.value("id", Ints{}), Ints({int64_t(walker->id), int64_t(dead->id)})) << s;
    EXPECT_EQ(s.value("team", Ints{}), Ints({0, 1})) << s;
    EXPECT_EQ(s.value("alive", Ints{}), Ints({1, 0})) << s;
    EXPECT_EQ(s.value("dest", Ints{}), Ints({1, 0})) << "the walker has not arrived: " << s;
    // Whole decimetres of where the soldiers stood: the dead one at the origin,
    // the walker on its way up the z axis.
    const std::vector<int> dm = s.value("pos_dm", std::vector<int>{});
    ASSERT_EQ(dm.size(), 6u) << s;
    EXPECT_EQ(dm[0], 13) << "1.26 m rounds to 13 dm";
    EXPECT_GT(dm[2], -30 + 150) << "walked more than 15 m in 10 s";
    EXPECT_EQ(std::vector<int>(dm.begin() + 3, dm.end()), std::vector<int>({0, 0, 0}));
}
