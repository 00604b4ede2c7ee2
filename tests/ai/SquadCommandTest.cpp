// The player's orders from the map reach the friendly squad nearest to the
// point: an attack on a point his team does not hold, digging in at one it
// holds, each logged with "by": "player" and shown under the point.
#include "AiFixture.h"
#include "ai/Squad.h"
#include "player/SquadCommand.h"

namespace {
class SquadCommandTest : public AiFixture {
protected:
    SquadCommandTest() {
        EventLog::SetOrigin(0);
        EventLog::Capture(true);
    }
    ~SquadCommandTest() override { EventLog::Capture(false); }
    std::shared_ptr<Squad> Team(int team, const Vec3& at) {
        std::vector<AiActorController*> brains;
        for (int i = 0; i < 3; ++i) brains.push_back(Brain(Bot(team, at + Vec3(2.0f * i, 0, 0))));
        return Squad::Create(brains, 0.0f);
    }
    std::vector<std::string> Orders() const {
        std::vector<std::string> out;
        for (const std::string& l : EventLog::Captured())
            if (l.find("\"ev\":\"order\"") != std::string::npos) out.push_back(l);
        return out;
    }
};
}  // namespace

TEST_F(SquadCommandTest, NearestFriendlySquadAttacksOrDefendsThePointTapped) {
    MakeManagers();
    Ground();
    CapturePoint* home = AddCapturePoint("Home", {0, 0, -40}, 0);
    CapturePoint* hill = AddCapturePoint("Hill", {40, 0, 30}, 1);
    StartMatch();
    Frames(2);
    std::shared_ptr<Squad> west = Team(0, {-30, 0, -30});  // 50 m from the hill
    std::shared_ptr<Squad> east = Team(0, {30, 0, 0});     // 32 m from the hill, 50 from home
    std::shared_ptr<Squad> red = Team(1, {40, 0, 25});     // nearest of all, but the enemy's
    Frames(1);
    EventLog::Capture(true);

    const SquadCommand::Given attack = SquadCommand::Order(hill, 0);
    EXPECT_EQ(attack.squad, east->number);
    EXPECT_TRUE(attack.attack);
    EXPECT_EQ(east->targetSpawnPoint.Get(), hill);
    EXPECT_EQ(east->state, Squad::State::Moving);
    EXPECT_EQ(red->targetSpawnPoint.Get(), nullptr);

    const SquadCommand::Given defend = SquadCommand::Order(home, 0);
    EXPECT_EQ(defend.squad, west->number);
    EXPECT_FALSE(defend.attack);
    EXPECT_EQ(west->state, Squad::State::DigIn);

    const std::vector<std::string> orders = Orders();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_NE(orders[0].find("\"squad\":" + std::to_string(east->number) +
                             ",\"kind\":\"attack\",\"target\":\"Hill\",\"by\":\"player\""),
              std::string::npos)
        << orders[0];
    EXPECT_NE(orders[1].find("\"kind\":\"dig_in_at\""), std::string::npos) << orders[1];
    EXPECT_NE(orders[1].find("\"by\":\"player\""), std::string::npos) << orders[1];

    // The map shows the last order under its point for a while.
    EXPECT_EQ(SquadCommand::ShownFor(home), std::to_string(west->number) + "队 防守");
    EXPECT_EQ(SquadCommand::ShownFor(hill), "");
    RunUntil(Time::time + SquadCommand::SHOWN_TIME + 0.5f);
    EXPECT_EQ(SquadCommand::ShownFor(home), "");

    // The bots' own orders keep their lines as they were.
    east->NewAttackOrder();
    const std::vector<std::string> after = Orders();
    for (size_t i = 2; i < after.size(); ++i)
        EXPECT_EQ(after[i].find("\"by\""), std::string::npos) << after[i];

    // No squad of the team: nothing is ordered.
    EXPECT_EQ(SquadCommand::Order(home, 5).squad, 0);
    EXPECT_EQ(SquadCommand::Order(nullptr, 0).squad, 0);
}
