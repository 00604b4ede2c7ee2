// Movement: destinations on the agent, bodies walking by the brain's velocity,
// sprints and the fatigue that walking and being aimed at cause.
#include "AiFixture.h"
#include "vehicles/Seat.h"

namespace {
class MovementTest : public AiFixture {
protected:
    void SetUp() override {
        MakeManagers();
        StartMatch();
        Ground(80);
    }
    // Frames in which each body walks by its brain's velocity, as a soldier body does.
    void Walk(const std::vector<Actor*>& bodies, float seconds) {
        const float end = Time::time + seconds;
        while (Time::time < end) {
            for (Actor* a : bodies) {
                Vec3 v = a->controller->Velocity();
                a->transform().SetPosition(a->transform().Position() + Vec3(v.x, 0, v.z) * (1.0f / 60.0f));
            }
            Frames(1);
        }
    }
};
}  // namespace

TEST_F(MovementTest, BotsSpawnedOnOneSpotWalkApartToTheirDestinations) {
    std::vector<Actor*> bots;
    for (int i = 0; i < 6; ++i) bots.push_back(Bot(0, {0, 0, -10}));
    for (Actor* a : bots) Brain(a)->Goto({0, 0, 10});
    Walk(bots, 10.0f);
    float closest = 1e9f;
    for (size_t i = 0; i < bots.size(); ++i) {
        const Vec3 p = bots[i]->transform().Position();
        EXPECT_LT(math::Distance(Vec3(p.x, 0, p.z), Vec3(0, 0, 10)), 3.0f) << "bot " << i;
        for (size_t j = i + 1; j < bots.size(); ++j)
            closest = std::min(closest, math::Distance(p, bots[j]->transform().Position()));
    }
    EXPECT_GT(closest, 0.4f) << "the crowd pushed them apart";
}

TEST_F(MovementTest, ABotThatArrivedHasNoDestinationLeftEvenWhenJostled) {
    // Points by a wall lie off the mesh, which stops a body's radius short of it:
    // the agent stands as close as it can and the bot counts as arrived. A
    // neighbour's shove afterwards does not make it a walker again.
    Box({0, 1, 12}, {40, 2, 1}, "Wall");
    struct Case {
        float x, z;
    } cases[] = {{-10, 10.6f}, {0, 11.0f}, {10, 11.4f}};
    std::vector<Actor*> bots;
    for (const Case& c : cases) {
        bots.push_back(Bot(0, {c.x, 0, 0}));
        Brain(bots.back())->Goto({c.x, 0, c.z});
    }
    Frames(2);
    for (Actor* a : bots) EXPECT_TRUE(Brain(a)->HasDestination());
    Walk(bots, 8.0f);
    for (size_t i = 0; i < bots.size(); ++i) {
        EXPECT_FALSE(Brain(bots[i])->HasDestination()) << cases[i].z;
        EXPECT_TRUE(Brain(bots[i])->agent->hasPath()) << cases[i].z;
        bots[i]->transform().SetPosition(bots[i]->transform().Position() + Vec3(0.3f, 0, -0.4f));
    }
    Frames(3);
    for (size_t i = 0; i < bots.size(); ++i) EXPECT_FALSE(Brain(bots[i])->HasDestination()) << cases[i].z;
}

TEST_F(MovementTest, FatigueGrowsOnlyWhileSeveralEnemiesAimAtAWalker) {
    struct Case {
        bool sprinting;
        int queriesPerFrame;
        float perSecond;  // fatigue change
    } cases[] = {
        {false, 1, 0.128f - 0.4f},    // the body's own query: rests while walking
        {true, 1, 0.22f - 0.4f},      // also while sprinting
        {true, 3, 3 * 0.22f - 0.4f},  // two enemies' aim asks twice more
        {false, 5, 5 * 0.128f - 0.4f},
    };
    for (const Case& c : cases) {
        Actor* a = Bot(0, {0, 0, -30});
        AiActorController* brain = Brain(a);
        brain->Goto({0, 0, 30});
        Frames(2);
        ASSERT_TRUE(brain->agent->hasPath());
        if (c.sprinting) {
            brain->sprintAction.StartLifetime(100.0f);
        } else {
            brain->sprintAction.Stop();
            brain->sprintCooldownAction.StartLifetime(100.0f);  // the target search starts none
        }
        brain->fatigue = 0.5f;
        for (int f = 0; f < 60; ++f) {
            for (int q = 0; q < c.queriesPerFrame; ++q) (void)brain->Velocity();
            Frames(1);
        }
        EXPECT_NEAR(brain->fatigue, 0.5f + c.perSecond, 0.02f)
            << (c.sprinting ? "sprinting" : "walking") << " x" << c.queriesPerFrame;
        Destroy(a->object());
        Frames(1);
    }
}

TEST_F(MovementTest, SprintsLastThreeToSixSecondsAndComeFiveToElevenApart) {
    Actor* a = Bot(0, {0, 0, 0});
    AiActorController* brain = Brain(a);
    for (int i = 0; i < 50; ++i) {
        brain->StartSprint();
        EXPECT_TRUE(brain->IsSprinting());
        EXPECT_GE(brain->sprintAction.lifetime, 3.0f);
        EXPECT_LE(brain->sprintAction.lifetime, 6.0f);
        EXPECT_GE(brain->sprintCooldownAction.lifetime, 5.0f);
        EXPECT_LE(brain->sprintCooldownAction.lifetime, 11.0f);
    }
    brain->StopSprint();
    EXPECT_FALSE(brain->IsSprinting());
}

TEST_F(MovementTest, PassengersIgnoreDestinationsAndRecalculatingNeedsAPath) {
    Actor* a = Bot(0, {0, 0, 0});
    AiActorController* brain = Brain(a);
    brain->RecalculatePath();
    Frames(1);
    EXPECT_FALSE(brain->agent->hasPath()) << "nothing to recalculate";
    Object& s = scene().CreateObject("Seat");
    a->seat = Ref<Seat>(s.AddComponent<Seat>());
    brain->Goto({0, 0, 20});
    Frames(1);
    EXPECT_FALSE(brain->agent->hasPath());
    EXPECT_EQ(brain->lastGotoPoint, Vec3(0.0f));
    a->seat.Reset();
    brain->Goto({0, 0, 20});
    Frames(1);
    EXPECT_TRUE(brain->agent->hasPath());
    EXPECT_EQ(brain->lastGotoPoint, Vec3(0, 0, 20));
}

TEST_F(MovementTest, AFloatingBotSwimsForTheNearestWalkableGround) {
    // Two banks with open water (no walkable mesh) between x = -5 and x = 5.
    Box({-20, -0.5f, 120}, {30, 1, 20}, "West");
    Box({20, -0.5f, 120}, {30, 1, 20}, "East");
    struct Case {
        float x;
        float direction;  // sign of the swim input along x; 0: none
    } cases[] = {{-2.0f, -1}, {3.0f, 1}, {300.0f, 0}};
    for (const Case& c : cases) {
        Actor* a = Bot(0, {0, 0, -30});
        a->transform().SetPosition({c.x, -0.5f, 120});
        const Vec3 s = Brain(a)->SwimInput();
        if (c.direction == 0) {
            EXPECT_EQ(s, Vec3(0.0f)) << "no ground within reach";
        } else {
            EXPECT_GT(s.x * c.direction, 0.95f) << c.x;
            EXPECT_NEAR(math::Length(s), 1.0f, 1e-4f);
        }
        Destroy(a->object());
        Frames(1);
    }
}
