// Low-quality mode: unseen or distant bots update five times a second at
// their own phase, integrate the whole time between, and hide their weapon.
#include <cmath>
#include <functional>

#include "ActorFixture.h"

using ActorLowQualityTest = ActorFixture;

TEST_F(ActorLowQualityTest, UnseenBodiesUpdateOnTheGridAtTheirPhase) {
    const float phases[] = {0.0f, 0.05f, 0.15f};
    std::vector<Actor*> bodies;
    // The bodies stand at x = 0, 1 and 3, so they do not overlap.
    for (float phase : phases) {
        Actor* a = AddBody(0, {phase * 20.0f, 0, 0});
        a->lqUpdatePhase = phase;
        bodies.push_back(a);
    }
    camera->transform().SetPositionAndRotation({0, 3, -15}, math::LookRotation({0, 0, -1}));  // looking away
    RunUntil(1.0f);
    std::vector<std::vector<float>> updates(bodies.size());
    std::vector<uint64_t> seen(bodies.size());
    // The counters are read before measuring starts, so that updates from the first second are not
    // taken for new ones.
    for (size_t i = 0; i < bodies.size(); ++i) seen[i] = bodies[i]->FullUpdates();
    // The small margin keeps rounding in the summed frame times from adding one more frame at the
    // end.
    while (Time::time < 3.0f - 1e-4f) {
        Frames(1);
        for (size_t i = 0; i < bodies.size(); ++i) {
            EXPECT_TRUE(bodies[i]->lqUpdate);
            if (bodies[i]->FullUpdates() != seen[i]) updates[i].push_back(Time::time);
            seen[i] = bodies[i]->FullUpdates();
        }
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Two seconds at five updates each give ten; one more or less may fall on the edges of the
        // window.
        EXPECT_NEAR(static_cast<float>(updates[i].size()), 10.0f, 1.0f) << "five a second";
        for (float t : updates[i]) {
            // Each update is on the first frame at or after a grid point k·0.2 + phase.
            float sinceGrid = std::fmod(t - phases[i] + 1e-4f, 0.2f);
            // An update may come up to one frame after its grid point. The 1e-4 added above keeps
            // a time just short of the point from wrapping round to almost 0.2: 1.19999 becomes
            // 1.20009, which leaves 0.00009. The limit is widened to match.
            EXPECT_LT(sinceGrid, 1.0f / 60.0f + 2e-4f) << "body " << i << " at " << t;
        }
    }
    // The phases spread the updates over different frames.
    EXPECT_NE(updates[0].front(), updates[1].front());
    EXPECT_NE(updates[1].front(), updates[2].front());
}

TEST_F(ActorLowQualityTest, LowQualityIntegratesTheTimeBetweenUpdates) {
    Actor* seen = AddBody(0, {-2, 0, 0});
    Actor* unseen = AddBody(0, {2, 0, 0});
    unseen->lqUpdatePhase = 0.1f;
    // Two cameras are needed to tell them apart: hide one body from view.
    camera->transform().SetPositionAndRotation({-2, 1, -15}, math::IDENTITY);
    camera->fieldOfView = 4.0f;  // sees x = -2 only; 12000 / 4 = 3000 m
    Brain(seen)->velocity = Brain(unseen)->velocity = {0, 0, 2};
    RunUntil(2.05f);
    EXPECT_FALSE(seen->lqUpdate);
    EXPECT_TRUE(unseen->lqUpdate);
    Brain(seen)->velocity = Brain(unseen)->velocity = Vec3(0.0f);
    RunUntil(3.0f);
    // At 2 m/s one step of 0.2 s covers 0.4 m, so the two may differ by about one step.
    EXPECT_NEAR(unseen->transform().Position().z, seen->transform().Position().z, 0.45f)
        << "the same walk, in steps of 0.2 s";
    // Sixty updates a second against five would be about twelve times as many; asking for twice
    // leaves room for the frames before the camera was set.
    EXPECT_GT(seen->FullUpdates(), 2 * unseen->FullUpdates());
}

// The limit is 12000 divided by the field of view: 200 m at 60 degrees and 400 m at 30. Each angle
// is tried 50 m or more to either side, so 250 m is low quality in the wide view and full quality
// in the narrow one.
TEST_F(ActorLowQualityTest, DistanceDependsOnTheFieldOfView) {
    struct Case {
        float distance, fov;
        bool low;
    } cases[] = {{150, 60, false}, {250, 60, true}, {250, 30, false}, {450, 30, true}};
    Actor* a = AddBody(0, {0, 0, 0});
    for (const Case& c : cases) {
        camera->transform().SetPositionAndRotation({0, 1.5f, -c.distance}, math::IDENTITY);
        camera->fieldOfView = c.fov;
        Frames(1);
        EXPECT_EQ(a->lqUpdate, c.low) << c.distance << " m at " << c.fov << "°";
    }
}

TEST_F(ActorLowQualityTest, TheWeaponHidesWhileLowQuality) {
    AddRifleTemplate("RIFLE");
    Actor* a = AddBody(0, {0, 0, 0}, true, false);
    Brain(a)->loadout.primary = Entry("RIFLE");
    a->SpawnAt({0, 0, 0});
    Frames(5);
    Weapon* w = a->activeWeapon.Get();
    ASSERT_TRUE(w && !w->renderers.empty());
    MeshRenderer* model = w->renderers.front().Get();
    EXPECT_TRUE(model->Enabled());
    camera->transform().SetPositionAndRotation({0, 3, -15}, math::LookRotation({0, 0, -1}));
    Frames(1);
    EXPECT_TRUE(a->lqUpdate);
    EXPECT_FALSE(model->Enabled()) << "hidden on entering low quality";
    EXPECT_FALSE(AnimatorOf(a)->Visible()) << "the skeleton holds still unseen";
    Brain(a)->fire = true;
    // Half a second, well beyond the template's 0.1 s of unholstering, so the weapon has time to
    // fire.
    Frames(30);
    EXPECT_GT(w->shotsFired, 0) << "the weapon step still runs every frame";
    camera->transform().SetPositionAndRotation({0, 3, -15}, math::IDENTITY);
    Frames(1);
    EXPECT_FALSE(a->lqUpdate);
    EXPECT_TRUE(model->Enabled()) << "shown again in view";
}

TEST_F(ActorLowQualityTest, ThePlayerIsNeverLowQuality) {
    Actor* player = AddBody(0, {0, 0, 0}, false);
    camera->SetEnabled(false);
    Frames(3);
    EXPECT_FALSE(player->lqUpdate);
    // The bot is the control: with the same disabled camera it does go into low quality, so the
    // player's result is not just a missing trigger.
    Actor* bot = AddBody(0, {3, 0, 0});
    Frames(1);
    EXPECT_TRUE(bot->lqUpdate) << "no camera sees it";
}

// An unseen body holds its bones still, yet after dying and coming back, or
// falling and getting up, its centre (what explosions, water and sight read)
// stands where a seen body's does, about a metre above its feet.
TEST_F(ActorLowQualityTest, AnUnseenStandingSoldiersCentreIsWhereASeenOnesIs) {
    Actor* seen = AddBody(0, {-2, 0, 0});
    Actor* unseen = AddBody(0, {2, 0, 0});
    camera->transform().SetPositionAndRotation({-2, 1, -15}, math::IDENTITY);
    camera->fieldOfView = 4.0f;  // sees x = -2 only
    auto height = [](Actor* a) { return a->CenterPosition().y - a->transform().Position().y; };
    struct Step {
        const char* what;
        std::function<void(Actor*)> act;
    } steps[] = {
        {"respawned",
         [](Actor* a) {
             a->Damage(500, 0, true, a->CenterPosition(), math::FORWARD, Vec3(0.0f));
             a->SpawnAt(a->transform().Position());
         }},
        {"got up", [](Actor* a) { a->KnockOver(Vec3(0, 100, 300)); }},
    };
    RunUntil(Time::time + 1.0f);
    ASSERT_TRUE(unseen->lqUpdate);
    ASSERT_FALSE(seen->lqUpdate);
    for (const Step& s : steps) {
        s.act(seen);
        s.act(unseen);
        RunUntil(Time::time + 12.0f);
        ASSERT_FALSE(seen->fallenOver || unseen->fallenOver || seen->dead || unseen->dead) << s.what;
        EXPECT_NEAR(height(seen), Actor::STANDING_CENTER_HEIGHT, 0.15f) << s.what;
        EXPECT_NEAR(height(unseen), height(seen), 0.1f) << s.what;
    }
}

// The navigation mesh lets soldiers walk fords up to about 1.4 m deep: a bot
// walking through one stays on its feet, seen or not.
TEST_F(ActorLowQualityTest, ABotWalkingAFordStaysOnItsFeet) {
    Actor* seen = AddBody(0, {-2, 0, 0});
    Actor* unseen = AddBody(0, {2, 0, 0});
    camera->transform().SetPositionAndRotation({-2, 1, -15}, math::IDENTITY);
    camera->fieldOfView = 4.0f;
    RunUntil(Time::time + 1.0f);
    // Down and up again, as a bot that had lain in the ford would: it gets up there.
    for (Actor* a : {seen, unseen}) a->KnockOver(Vec3(0, 100, 300));
    RunUntil(Time::time + 12.0f);
    WaterLevel::height = 1.4f;
    for (Actor* a : {seen, unseen}) Brain(a)->velocity = {0, 0, 1.5f};
    RunUntil(Time::time + 10.0f);
    for (Actor* a : {seen, unseen}) {
        EXPECT_FALSE(a->fallenOver) << (a == seen ? "seen" : "unseen");
        EXPECT_FALSE(a->inWater);
        EXPECT_GT(a->transform().Position().z, 10.0f) << "it walked on";
    }
}
