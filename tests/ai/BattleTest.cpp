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
