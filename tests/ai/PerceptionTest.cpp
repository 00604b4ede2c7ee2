// Noticing enemies: the candidate list, the sight test through fog and the
// view cone, the first aim, and the reactions to hits and near misses.
#include <cmath>

#include "AiFixture.h"
#include "ai/ForcedAiTarget.h"
#include "platform/physics/Physics.h"

namespace {
// Checks how a bot notices enemies: the chance to see one, the order in which candidates are
// tried, the error of the first aim and the response to being shot at. Most tests start with a
// rifle-armed Watcher at the origin and place bodies around it. Chances are measured by repeating
// the sight test without running frames, so nothing moves between trials. Timed effects are
// checked just before and just after they should end.
class PerceptionTest : public AiFixture {
protected:
    void SetUp() override {
        MakeManagers();
        StartMatch();
        Ground();
        Gun("Rifle", GunConfig(Weapon::Effectiveness::Yes, Weapon::Effectiveness::No, 150));
    }
    // A bot at the origin looking along +z with a rifle.
    Actor* Watcher() {
        Actor* a = Bot(0, {0, 0, 0});
        Arm(a, 0, "Rifle");
        Draw(a, 0);
        return a;
    }
    // Share of `trials` sight tests that see `other`.
    static float SeenShare(AiActorController* brain, Actor* other, bool fov, int trials = 4000) {
        // Each call makes its own random draw, so the share estimates the chance. With 4000 trials
        // the standard error is at most 0.008, well inside the 0.03 the fog cases allow.
        int seen = 0;
        for (int i = 0; i < trials; ++i) seen += brain->CanSeeActor(other, fov) ? 1 : 0;
        return static_cast<float>(seen) / static_cast<float>(trials);
    }
};
}  // namespace

TEST_F(PerceptionTest, SpottingChanceThroughFogAndTheViewCone) {
    Actor* a = Watcher();
    AiActorController* brain = Brain(a);
    brain->fatigue = 0;
    // Both the present and the wanted facing are set, so the view cone points along +z from the
    // first trial.
    brain->facingDirection = brain->targetFacingDirection = math::IDENTITY;  // along +z
    Actor* enemy = AddSoldier(1, {0, 0, 100});
    const float f2 = std::exp(-2.0f * std::pow(100.0f * 0.01f, 2.0f));  // fog 0.01 at 100 m, squared: e^-2
    struct Case {
        const char* what;
        bool fog;
        Vec3 at;
        bool moving, highlighted, fov;
        float share;
    } cases[] = {
        {"clear air, in front", false, {0, 0, 100}, false, false, true, 1.0f},
        {"clear air, behind, view cone", false, {0, 0, -100}, false, false, true, 0.0f},
        {"clear air, behind, no view cone", false, {0, 0, -100}, false, false, false, 1.0f},
        {"fog, walking", true, {0, 0, 100}, true, false, true, f2 * 2.0f},  // NORMAL doubles the chance
        {"fog, standing still", true, {0, 0, 100}, false, false, true, f2 * f2 * 2.0f},
        {"fog, highlighted", true, {0, 0, 100}, false, true, true, f2 * 2.0f * 2.0f},
        {"fog, behind, highlighted", true, {0, 0, -100}, false, true, false, 0.0f},
    };
    // The fog rows work out at about 0.27 walking, 0.04 standing still and 0.54 highlighted. The
    // last row shows that in fog an enemy behind stays unseen even without the cone and with a
    // highlight.
    for (const Case& c : cases) {
        RenderSettings::Active().fog = c.fog;
        RenderSettings::Active().fogDensity = 0.01f;
        enemy->transform().SetPosition(c.at);
        // Only the brain's velocity says that the enemy moves. The body stays where it is, so the
        // range remains 100 m for every trial.
        BrainOf(enemy)->velocity = c.moving ? Vec3(3, 0, 0) : Vec3(0.0f);
        // A highlight would carry over into the next case, so it is stopped explicitly where it is
        // not wanted.
        if (c.highlighted)
            enemy->Highlight();
        else
            enemy->highlightAction.Stop();
        EXPECT_NEAR(SeenShare(brain, enemy, c.fov), std::min(c.share, 1.0f), 0.03f) << c.what;
    }
    // Fog does not hide the enemy already being fought.
    RenderSettings::Active().fog = true;
    // The last case left the enemy behind the bot.
    enemy->transform().SetPosition({0, 0, 100});
    // The highlight from the last case is still on, so without this line the share would be about
    // 0.54 instead of 1.
    brain->target = Ref<Actor>(enemy);
    EXPECT_NEAR(SeenShare(brain, enemy, false, 500), 1.0f, 1e-6f);
}

TEST_F(PerceptionTest, AWallBlocksEveryRayAndALowStepDoesNot) {
    Actor* a = Watcher();
    Actor* enemy = AddSoldier(1, {0, 0, 40});
    EXPECT_NEAR(SeenShare(Brain(a), enemy, true, 300), 1.0f, 1e-6f);
    Object& step = Box({0, 0.25f, 20}, {6, 0.5f, 1}, "Step");
    // No frame runs after the step is made, so its position is handed to physics here, before the
    // rays are cast.
    Physics::SyncTransforms();
    EXPECT_NEAR(SeenShare(Brain(a), enemy, true, 300), 1.0f, 0.02f) << "rays pass over a 0.5 m step";
    // The step goes first, so that the wall alone accounts for the blocked rays.
    Destroy(step);
    Box({0, 2, 20}, {6, 4, 1}, "Wall");
    Frames(1);
    Physics::SyncTransforms();
    // An exact zero: one ray getting past the wall in 300 tests would fail this.
    EXPECT_EQ(SeenShare(Brain(a), enemy, true, 300), 0.0f);
}

TEST_F(PerceptionTest, CandidatesAreEffectiveEnemiesNearestFirstFallenOnesThirtyMetresLater) {
    Actor* a = Watcher();
    Actor* far = AddSoldier(1, {0, 0, 35});
    Actor* fallen = AddSoldier(1, {0, 0, 10});
    fallen->fallenOver = true;
    Actor* near = AddSoldier(1, {5, 0, 20});
    AddSoldier(0, {0, 0, 5});                  // a friend
    AddSoldier(1, {0, 0, 200});                // beyond the rifle's 150 m
    Actor* group = AddSoldier(1, {0, 0, 50});  // a group: the rifle is no use against it
    // groupedUp changes the kind of target from a soldier to a group, which the rifle is rated No
    // against, although 50 m is well within range.
    BrainOf(group)->groupedUp = true;
    std::vector<Actor*> list = Brain(a)->FindPotentialTargets();
    ASSERT_EQ(list.size(), 3u);
    // The sort keys are 20.6 m for near (5 across, 20 ahead), 35 m for far and 10 + 30 = 40 m for
    // fallen.
    EXPECT_EQ(list[0], near);
    EXPECT_EQ(list[1], far);
    EXPECT_EQ(list[2], fallen) << "10 m + 30 m sorts after 35 m";

    // The search takes the nearest visible one.
    RunUntil(Time::time + 1.0f);
    EXPECT_EQ(Brain(a)->target.Get(), near);
    EXPECT_FALSE(Events("target").empty());
}

TEST_F(PerceptionTest, FirstAimIsOffByRangeAndSettlesWithAQuadraticEase) {
    Actor* a = Watcher();
    AiActorController* brain = Brain(a);
    Object& t = scene().CreateObject("Target");
    t.transform().SetPosition({0, 0, 50});
    auto* target = t.AddComponent<ForcedAiTarget>();
    target->team = 1;
    float widest = 0;
    for (int i = 0; i < 200; ++i) {
        // Dropping the target first makes each SetTarget a new acquisition with a newly drawn
        // offset.
        brain->DropTarget();
        brain->SetTarget(target);
        const Vec3 o = brain->acquireTargetOffset;
        widest = std::max(widest, math::Length(Vec3(o.x, o.y, 0)));  // across the line of sight
        EXPECT_LE(std::fabs(o.z), 5.0f + 25.0f + 1e-3f);             // 0.1/m across, 0.5/m along
    }
    EXPECT_LE(widest, 5.0f + 1e-3f);
    // At 50 m the limit across is 50 * 0.1 = 5 m. Out of 200 draws at least one must come near it,
    // which shows that the error really scales with range.
    EXPECT_GT(widest, 4.5f);
    // Read before any time passes, so this is the whole offset of the last draw.
    const Vec3 full = brain->GetTargetAcquireOffset();
    RunUntil(Time::time + 0.75f);  // half of the 1.5 s settle time
    // Halfway through, 1 - 0.5² = 0.75 of the offset is left, where a linear settle would leave
    // 0.5.
    EXPECT_LT(math::Distance(brain->GetTargetAcquireOffset(), full * 0.75f),
              0.05f * math::Length(full) + 0.01f);
    RunUntil(Time::time + 0.8f);
    EXPECT_EQ(brain->GetTargetAcquireOffset(), Vec3(0.0f));
}

TEST_F(PerceptionTest, AHitTurnsAnIdleBotTowardTheShooterButNotOneThatFights) {
    Actor* a = Watcher();
    AiActorController* brain = Brain(a);
    RunUntil(Time::time + 0.1f);
    // The shot flies along +z, so the shooter must be towards -z, behind the bot.
    a->Damage(5, 0, false, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});  // from behind, along +z
    Vec3 wanted = brain->targetFacingDirection * math::FORWARD;
    EXPECT_GT(math::Dot(wanted, Vec3(0, 0, -1)), 0.99f) << "looks 10 m back along the shot";

    Actor* enemy = AddSoldier(1, {30, 0, 0});
    brain->SetTarget(enemy);
    Frames(1);
    // The same hit as before. Had the bot turned for it, the wanted direction would point to -z
    // and its x would be near 0.
    a->Damage(5, 0, false, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    Frames(1);
    wanted = brain->targetFacingDirection * math::FORWARD;
    EXPECT_GT(wanted.x, 0.9f) << "keeps aiming at its enemy";
}

TEST_F(PerceptionTest, NearMissesCountAsIncomingFireForThreeSeconds) {
    Actor* a = Watcher();
    AiActorController* brain = Brain(a);
    EXPECT_FALSE(brain->IsTakingFire());
    brain->MarkTakingFireFrom({1, 0, 0});
    EXPECT_TRUE(brain->IsTakingFire());
    RunUntil(Time::time + 2.9f);
    EXPECT_TRUE(brain->IsTakingFire());
    // Now 3.1 s after the near miss. The flag has run out, but the direction of the last shot is
    // kept.
    RunUntil(Time::time + 0.2f);
    EXPECT_FALSE(brain->IsTakingFire());
    EXPECT_EQ(brain->takingFireDirection, Vec3(1, 0, 0));
}

TEST_F(PerceptionTest, PracticeTargetNeverDiesAndLogsEveryHit) {
    Object& t = scene().CreateObject("Target");
    auto* target = t.AddComponent<ForcedAiTarget>();
    target->type = Actor::TargetType::Armored;
    Frames(1);
    EXPECT_FALSE(target->dead);
    EXPECT_TRUE(target->IsHighlighted());
    // Drops what was logged up to here, so that the three captured lines are the three hits.
    Log::ClearCaptured();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(target->Damage(20, 10, false, {}, {}, {}));
    EXPECT_EQ(target->hits, 3);
    EXPECT_FALSE(target->dead);
    ASSERT_EQ(Log::Captured().size(), 3u);
    EXPECT_NE(Log::Captured().back().second.find("Took damage: 20 (balance: 10 Hits: 3"), std::string::npos)
        << Log::Captured().back().second;
}
