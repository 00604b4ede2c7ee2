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
    for (const std::string& line : Events("death"))
        ++deaths[line.find("\"team\":0") != std::string::npos ? 0 : 1];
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
    std::vector<std::string> lines = Events("snapshot");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    EXPECT_NEAR(Times("snapshot")[1] - Times("snapshot")[0], 5.0f, 1e-3f);
    const std::string& s = lines[1];
    const std::string ids = "\"id\":[" + std::to_string(walker->id) + "," + std::to_string(dead->id) + "]";
    EXPECT_NE(s.find(ids), std::string::npos) << s;
    EXPECT_NE(s.find("\"team\":[0,1]"), std::string::npos) << s;
    EXPECT_NE(s.find("\"alive\":[1,0]"), std::string::npos) << s;
    EXPECT_NE(s.find("\"dest\":[1,0]"), std::string::npos) << "the walker has not arrived: " << s;
    // Whole decimetres of where the soldiers stood: the dead one at the origin,
    // the walker on its way up the z axis.
    const size_t at = s.find("\"pos_dm\":[");
    ASSERT_NE(at, std::string::npos) << s;
    std::vector<int> dm;
    for (size_t i = at + 10; i < s.size() && s[i] != ']';) {
        size_t used = 0;
        dm.push_back(std::stoi(s.substr(i), &used));
        i += used + (s[i + used] == ',' ? 1 : 0);
    }
    ASSERT_EQ(dm.size(), 6u) << s;
    EXPECT_EQ(dm[0], 13) << "1.26 m rounds to 13 dm";
    EXPECT_GT(dm[2], -30 + 150) << "walked more than 15 m in 10 s";
    EXPECT_EQ(std::vector<int>(dm.begin() + 3, dm.end()), std::vector<int>({0, 0, 0}));
}
