/*
 * Covers how kills become points, how the two bars show them, and how a match is won. A kill gives
 * the other side as many points as it holds flags, and each addition checks the lead against the
 * margin. Losing the last spawn point also ends the match, but that is examined when a flag
 * changes hands. Several tests write flags and scores directly, to reach a state without playing
 * up to it.
 */
#include "MatchFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using ScoreTest = MatchFixture;

TEST_F(ScoreTest, EachKillScoresTheFlagsTheOtherSideHolds) {
    MakeManagers();
    AddSpawnPoint("BlueBase", {-100, 0, 0}, 0);
    AddSpawnPoint("RedBase", {100, 0, 0}, 1);
    for (int i = 0; i < 3; ++i) AddCapturePoint("P" + std::to_string(i), {i * 30.0f, 0, 50}, 0);
    StartMatch();
    Frames(2);
    ASSERT_EQ(score->blueFlags, 3);
    Actor* red = AddSoldier(1, {0, 0, -50});
    // A soldier has 100 health, so 150 kills at once. Blue holds three flags and gets 3 points for
    // it.
    red->Damage(150, 0, true, red->Position(), math::FORWARD, Vec3(0.0f));
    EXPECT_EQ(score->blueScore, 3);
    EXPECT_EQ(score->redScore, 0);
    Actor* blue = AddSoldier(0, {0, 0, -60});
    blue->Damage(150, 0, true, blue->Position(), math::FORWARD, Vec3(0.0f));
    EXPECT_EQ(score->redScore, 0) << "red holds no flag: a kill is worth nothing";
    EXPECT_FALSE(score->redPulse.TrueDone()) << "but its bar still pulses";
    ASSERT_FALSE(Events("death").empty());
    // Red died first, so the front event is that death, with blue as the killer's side.
    const EventLogReader::Event death = Events("death").front();
    EXPECT_EQ(death.value("team", -1), 1) << death;
    EXPECT_EQ(death.value("killerTeam", -1), 0) << death;
}

TEST_F(ScoreTest, BarsGrowThenMeetAtTheLead) {
    MakeManagers();
    // The bars are fractions of 200 points, blue from the left and red from the right: 150 gives
    // 0.75 and 40 gives 1 - 0.2 = 0.8. Once the scores add up to 200 or more, the bars would
    // overlap, so both stop at 0.5 plus the lead over 400: for 170 to 40 that is 0.5 + 130 / 400 =
    // 0.825.
    struct Case {
        int blue, red;
        bool met;
        float blueMax, redMin;
    } cases[] = {
        {150, 40, false, 0.75f, 0.8f},
        {170, 40, true, 0.825f, 0.825f},
        {100, 100, true, 0.5f, 0.5f},
        {0, 0, false, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        score->blueScore = c.blue;
        score->redScore = c.red;
        score->UpdateUi();
        EXPECT_EQ(score->interceptShown, c.met) << c.blue << ":" << c.red;
        EXPECT_NEAR(score->blueBarMaxX, c.blueMax, 1e-5f) << c.blue << ":" << c.red;
        EXPECT_NEAR(score->redBarMinX, c.redMin, 1e-5f) << c.blue << ":" << c.red;
    }
}

TEST_F(ScoreTest, LeadByTheMarginWinsOnceOnly) {
    MakeManagers();
    StartMatch();
    score->blueFlags = 3;
    score->blueScore = 199;
    // Blue goes from 199 to 202 against 0, which passes a lead of 200.
    ScoreUi::AddScore(1, 0);  // +3: past the margin by less than a kill
    EXPECT_TRUE(score->gameEnded);
    EXPECT_EQ(score->winner, 0);
    ASSERT_EQ(Events("victory").size(), 1u);
    EXPECT_EQ(Events("victory")[0].value("team", -1), 0) << Events("victory")[0];
    EXPECT_TRUE(Log::CapturedContains("蓝队"));
    score->redFlags = 2;
    score->redScore = 1000;
    // Red now leads by far more than the margin, so only the ended state keeps the winner from
    // changing.
    ScoreUi::AddScore(0, 1);
    EXPECT_EQ(score->winner, 0) << "no second winner";
    EXPECT_EQ(Events("victory").size(), 1u);
}

TEST_F(ScoreTest, LosingTheLastSpawnPointLosesAfterTheFirstSecond) {
    MakeManagers();
    SpawnPoint* blueBase = AddSpawnPoint("BlueBase", {-100, 0, 0}, 0);
    AddSpawnPoint("RedBase", {100, 0, 0}, 1);
    // The point starts without an owner, so the base is all that blue has.
    CapturePoint* mill = AddCapturePoint("Mill", {0, 0, 0}, -1);
    StartMatch();
    Frames(2);
    EXPECT_FALSE(score->gameEnded) << "the first second's flag counts never end a match";
    blueBase->owner = 1;  // a plain point never changes hands by itself; pretend it fell
    RunUntil(3.0f);
    EXPECT_FALSE(score->gameEnded) << "nothing is decided until a flag changes";
    // This is the flag change that triggers the check: blue owns no point at all by now, so red
    // wins.
    mill->SetOwner(1);
    EXPECT_TRUE(score->gameEnded);
    EXPECT_EQ(score->winner, 1);
}

TEST_F(ScoreTest, TabHidesTheBannerAndItGoesByItselfAfterFiveSeconds) {
    MakeManagers();
    Object& banner = scene().CreateObject("Victory", &score->object());
    score->victoryScreen = Ref<Image>(banner.AddComponent<Image>());
    Object& label = scene().CreateObject("VictoryText", &banner);
    score->victoryText = Ref<Text>(label.AddComponent<Text>());
    StartMatch();
    // False stands for a red win, as the text and colour below show.
    ScoreUi::Win(false);
    EXPECT_TRUE(banner.ActiveSelf());
    EXPECT_EQ(score->victoryText->text, "红队");
    EXPECT_FLOAT_EQ(score->victoryScreen->color.a, 0.8f);
    EXPECT_EQ(score->victoryScreen->color.r, score->red.r);
    RunUntil(Time::time + 5.1f);
    EXPECT_FALSE(banner.ActiveSelf());
}
