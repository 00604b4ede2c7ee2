/*
 * Plays small matches around a CapturePoint and checks how its owner and control, the strength of
 * the hold, follow the soldiers inside. The tests share one order: make the managers, add the
 * points and any options, call StartMatch, then place soldiers and step time past an owner update
 * before reading the point. The order matters because points take up their starting owner and
 * control when they start. Some tests also read what depends on the point, such as the score, the
 * event log, the player's indicator and the flag.
 */
#include "MatchFixture.h"

namespace {
// Owner updates come a second apart, so one NextUpdate takes in one of them. The tests that expect
// a set change for each call rest on this.
class CapturePointTest : public MatchFixture {
protected:
    // Steps to just after the next owner update.
    void NextUpdate() { RunUntil(Time::time + 1.0f); }
};
}  // namespace

// Each soldier by whom the other side outnumbers the owner takes 0.05 from control per update.
// Three red and one blue on a blue point have a margin of 2, so 0.5 becomes 0.5 - 2 * 0.05 = 0.4;
// a margin of 1 gives 0.45.
TEST_F(CapturePointTest, ControlFollowsTheMarginInside) {
    struct Case {
        const char* what;
        int owner;
        float control;
        int blue, red;
        float expected;
        int expectedOwner;
    } cases[] = {
        {"two against two on a blue point: a tie moves nothing", 0, 0.5f, 2, 2, 0.5f, 0},
        {"two against two on a red point: a tie moves nothing", 1, 0.5f, 2, 2, 0.5f, 1},
        {"three red and one blue on a blue point: margin 2", 0, 0.5f, 1, 3, 0.4f, 0},
        {"three blue and two red on a red point: margin 1", 1, 0.5f, 3, 2, 0.45f, 1},
        {"three blue and one red on a red point: margin 2, as the other way round", 1, 0.5f, 3, 1, 0.4f, 1},
        {"nobody inside: unchanged", 1, 0.5f, 0, 0, 0.5f, 1},
        {"one red on an unowned point: taken at once with 0.01", -1, 0.0f, 0, 1, 0.01f, 1},
        {"a full hold stays full", 0, 1.0f, 1, 0, 1.0f, 0},
    };
    for (const Case& c : cases) {
        // Removes the soldiers and managers of the last case, which would otherwise still be there
        // in this one.
        engine.scenes.DestroyAll();
        MakeManagers();
        AddSpawnPoint("BlueBase", {-100, 0, 0}, 0);
        AddSpawnPoint("RedBase", {100, 0, 0}, 1);
        CapturePoint* p = AddCapturePoint("Mill", {0, 0, 0}, c.owner);
        StartMatch();
        Frames(1);  // the point starts: it owns, or for -1 resets control to 0
        // Has to follow the frame above, as the point's start would overwrite it.
        p->control = c.control;
        // The two sides stand in rows at z 2 and z -2. The farthest, at x 2, is under 3 from the
        // centre and so well inside.
        for (int i = 0; i < c.blue; ++i) AddSoldier(0, {static_cast<float>(i), 0, 2});
        for (int i = 0; i < c.red; ++i) AddSoldier(1, {static_cast<float>(i), 0, -2});
        AddSoldier(1, {0, 0, 10.5f});  // just outside: counts for nothing
        NextUpdate();
        EXPECT_NEAR(p->control, c.expected, 1e-4f) << c.what;
        EXPECT_EQ(p->owner, c.expectedOwner) << c.what;
    }
}

TEST_F(CapturePointTest, HeldPointFallsAndChangesHandsWithASmallGrip) {
    MakeManagers();
    AddSpawnPoint("BlueBase", {-100, 0, 0}, 0);
    AddSpawnPoint("RedBase", {100, 0, 0}, 1);
    CapturePoint* p = AddCapturePoint("Mill", {0, 0, 0}, 0);
    StartMatch();
    Frames(1);
    p->control = 0.3f;
    AddSoldier(0, {1, 0, 0});
    for (int i = 0; i < 3; ++i) AddSoldier(1, {0, 0, static_cast<float>(i)});
    float previous = p->control;
    int updates = 0;
    // The limit of 6 ends the loop if the point never falls; the checks after it then fail instead
    // of the test hanging.
    while (p->owner == 0 && updates < 6) {
        NextUpdate();
        ++updates;
        // The update that changes the owner is left out: control then becomes the new owner's
        // 0.01, which is not a drop of 0.1.
        if (p->owner == 0) {
            EXPECT_NEAR(previous - p->control, 0.1f, 1e-5f);
            previous = p->control;
        }
    }
    EXPECT_EQ(p->owner, 1);
    EXPECT_GE(updates, 3);
    EXPECT_LE(updates, 4) << "0.3 at 0.1 per second runs out on the third update (or fourth, by rounding)";
    EXPECT_FLOAT_EQ(p->control, 0.01f);
    // Mill is the one flag in the score; the two bases are spawn points and add nothing.
    EXPECT_EQ(score->redFlags, 1);
    EXPECT_EQ(score->blueFlags, 0);
    ASSERT_FALSE(Events("owner").empty());
    const EventLogReader::Event owner = Events("owner").back();
    EXPECT_EQ(owner.value("point", ""), "Mill") << owner;
    EXPECT_EQ(owner.value("owner", -1), 1) << owner;
}

TEST_F(CapturePointTest, ContestedPointSpawnsAwayFromIntruders) {
    MakeManagers();
    AddSpawnPoint("RedBase", {100, 0, 0}, 1);
    // As from content: the container is set before the point wakes.
    Object& holder = scene().CreateObject("Farm");
    // Kept inactive while it is put together. SetActive(true) below wakes the point with the
    // container already set, and the four directions are there at once, before a frame has run.
    holder.SetActive(false);
    auto* r = holder.AddComponent<CapturePoint>();
    r->owner = 0;
    Object& spots = scene().CreateObject("Spots", &holder);
    // The order counts: contestedSpawnpointIsSafe uses the same indices, so entry 0 is the spot at
    // z 8, on the intruder's side.
    const Vec3 bearings[] = {{0, 0, 8}, {8, 0, 0}, {0, 0, -8}, {-8, 0, 0}};
    for (const Vec3& b : bearings) scene().CreateObject("Spot", &spots).transform().SetPosition(b);
    r->contestedSpawnpointContainer = Ref<Object>(spots);
    holder.SetActive(true);
    ASSERT_EQ(r->contestedSpawnpointFlatDirection.size(), 4u);
    StartMatch();
    Frames(1);

    EXPECT_TRUE(r->IsSafe()) << "never contested yet";
    AddSoldier(1, {0.5f, 0, 5});  // an intruder to the north
    RunUntil(Time::time + 1.0f);
    EXPECT_TRUE(r->isContested);
    EXPECT_FALSE(r->IsSafe());
    EXPECT_EQ(r->contestedSpawnpointIsSafe, (std::vector<bool>{false, true, true, true}));
    // Asked 40 times because the position may differ from call to call, and none may be near the
    // closed spot.
    for (int i = 0; i < 40; ++i) EXPECT_GT(math::Distance(r->GetSpawnPosition(), {0, 0, 8}), 1.0f);

    // Gone: safe again 10 s after the last contested update.
    for (const Ref<Actor>& a : registry->actors)
        if (a->team == 1) a->Damage(500, 0, true, a->Position(), math::FORWARD, Vec3(0.0f));
    RunUntil(Time::time + 9.0f);
    EXPECT_FALSE(r->IsSafe());
    // 9 + 1.5 = 10.5 s since the intruder was killed, which is past the ten.
    RunUntil(Time::time + 1.5f);
    EXPECT_TRUE(r->IsSafe());
}

TEST_F(CapturePointTest, PlayerSeesTheIndicatorOnlyInside) {
    MakeManagers();
    AddSpawnPoint("RedBase", {100, 0, 0}, 1);
    CapturePoint* p = AddCapturePoint("Hill", {0, 0, 0}, 0);
    StartMatch();
    Actor* player = AddSoldier(0, {0, 0, 2});  // a scripted brain is not a bot: this is the player
    NextUpdate();
    EXPECT_TRUE(IngameUi::instance->flagIndicatorVisible);
    EXPECT_EQ(IngameUi::instance->flagOwner, 0);
    // 30 is far outside: a soldier at 10.5 already counts for nothing in the first test.
    player->transform().SetPosition({0, 0, 30});
    NextUpdate();
    EXPECT_FALSE(IngameUi::instance->flagIndicatorVisible);
    (void)p;
}

TEST_F(CapturePointTest, FrozenPointIgnoresEveryone) {
    MakeManagers();
    CapturePoint* p = AddCapturePoint("Fort", {0, 0, 0}, 0);
    p->canBeCaptured = false;
    StartMatch();
    // Four red against one blue would wear down an ordinary point, but here five updates may
    // change neither the owner nor isContested. The blue soldier is the player, as in the test
    // above, and sees no indicator even from inside.
    for (int i = 0; i < 4; ++i) AddSoldier(1, {0, 0, static_cast<float>(i)});
    AddSoldier(0, {1, 0, 1});
    for (int i = 0; i < 5; ++i) NextUpdate();
    EXPECT_EQ(p->owner, 0);
    EXPECT_FALSE(p->isContested);
    EXPECT_FALSE(IngameUi::instance->flagIndicatorVisible);
}

TEST_F(CapturePointTest, ReverseAndAssaultModesSetStartingOwners) {
    MakeManagers();
    gm->reverseMode = true;
    gm->assaultMode = true;
    CapturePoint* blue = AddCapturePoint("A", {-50, 0, 0}, 0);
    CapturePoint* red = AddCapturePoint("B", {50, 0, 0}, 1);
    CapturePoint* none = AddCapturePoint("C", {0, 0, 0}, -1);
    StartMatch();
    Frames(1);
    // Reverse mode swaps the owners given above, 0 to 1 and 1 to 0.
    EXPECT_EQ(blue->owner, 1);
    EXPECT_EQ(red->owner, 0);
    EXPECT_EQ(none->owner, 1) << "assault: unowned points start red";
    // Red starts with a full hold here, not with the 0.01 of a point just taken.
    EXPECT_FLOAT_EQ(none->control, 1.0f);
    // Blue has B; red has A and C.
    EXPECT_EQ(score->blueFlags, 1);
    EXPECT_EQ(score->redFlags, 2);
}

TEST_F(CapturePointTest, FlagRisesWithControl) {
    MakeManagers();
    CapturePoint* p = AddCapturePoint("Hill", {0, 0, 0}, 0);
    Object& flag = scene().CreateObject("Flag", &p->object());
    p->flagParent = Ref<Object>(flag);
    StartMatch();
    p->control = 1.0f;
    // Nobody is inside, so control stays at 1 while the flag gets 5 s to climb. A full hold puts
    // it 6 above its parent, the point.
    RunUntil(Time::time + 5.0f);
    EXPECT_NEAR(flag.transform().LocalPosition().y, 6.0f, 0.01f);
}
