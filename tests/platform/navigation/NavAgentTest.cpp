// Agents on small scenes: arriving, partial paths, avoidance, the body taking
// over, warps and respawns, and the stuck fallback.
#include "NavFixture.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavAgent.h"

// Drives NavAgent frame by frame over box scenes and checks what it reports against where its
// object stands. SetDestination only accepts a request; the path, its status and a finite
// remaining distance appear after the next Frames call, so the tests step once before reading
// them. Some tests let the agent move its object, while others clear updatePosition and move the
// object themselves. RunUntil takes an absolute time, not a duration.
class NavAgentTest : public NavTest {
protected:
    NavAgent& Agent(const Vec3& position, const char* name = "Bot") {
        Object& o = scene().CreateObject(name);
        // Placed before the component is added, so the agent never exists anywhere but its start.
        o.transform().SetPosition(position);
        return *o.AddComponent<NavAgent>();
    }
};

TEST_F(NavAgentTest, WalksAroundAWallAndArrives) {
    Ground();
    Box({0, 1, 0}, {20, 2, 1}, "Wall");
    NavAgent& a = Agent({0, 0, -10});
    a.stoppingDistance = 0.5f;
    ASSERT_TRUE(a.SetDestination({0, 0, 10}));
    EXPECT_TRUE(a.pathPending()) << "until the navigation update";
    // Infinity while planning keeps a comparison with the stopping distance from reading as an
    // arrival.
    EXPECT_TRUE(std::isinf(a.remainingDistance()));
    Frames(1);
    EXPECT_FALSE(a.pathPending());
    EXPECT_TRUE(a.hasPath());
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
    // Straight across would be 20 m; rounding the wall's end near x = 10.4 makes it about 29 m.
    EXPECT_GT(a.remainingDistance(), 20.0f);
    EXPECT_FALSE(a.hasArrived());
    float closestToWall = 1e9f;
    RunUntil(20.0f);
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        Vec3 p = a.transform().Position();
        if (std::fabs(p.x) < 10.0f) closestToWall = std::min(closestToWall, std::fabs(p.z));
    }
    Vec3 p = a.transform().Position();
    // Height is left out because the agent stands slightly above the slab. The limit is the 0.5 m
    // stopping distance plus 0.1 m of slack.
    EXPECT_LT(math::Distance(Vec3(p.x, 0, p.z), Vec3(0, 0, 10)), 0.6f);
    EXPECT_LE(a.remainingDistance(), a.stoppingDistance);
    EXPECT_TRUE(a.hasPath()) << "the path is kept after arrival";
    EXPECT_TRUE(a.hasArrived());
    EXPECT_LT(glm::length(a.velocity()), 0.3f);
}

TEST_F(NavAgentTest, UnreachableDestinationIsPartialAndResetDropsThePath) {
    Ground();
    // Its top is at y = 1 and its near face at z = 35, leaving a 5 m gap after the ground's edge
    // at z = 30.
    Box({0, 0.25f, 40}, {10, 1.5f, 10}, "Island");
    NavAgent& a = Agent({0, 0, 0});
    ASSERT_TRUE(a.SetDestination({0, 1, 40}));
    Frames(1);
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
    RunUntil(20.0f);
    EXPECT_NEAR(a.transform().Position().z, 29.2f, 0.4f) << "waits at the closest point";
    // Measured to the end of the partial path; the requested point is still more than 10 m away.
    EXPECT_LE(a.remainingDistance(), a.radius + NavAgent::ARRIVE_DISTANCE);
    EXPECT_TRUE(a.hasArrived()) << "the end of a partial path counts as arrival";
    a.ResetPath();
    EXPECT_FALSE(a.hasArrived());
    EXPECT_FALSE(a.hasPath());
    EXPECT_TRUE(std::isinf(a.remainingDistance()));
}

TEST_F(NavAgentTest, AgentsAvoidEachOther) {
    Ground();
    NavAgent& a = Agent({-8, 0, 0}, "A");
    NavAgent& b = Agent({8, 0, 0}, "B");
    // Each is sent to the other's start along the same line, so keeping straight on would collide.
    a.SetDestination({8, 0, 0});
    b.SetDestination({-8, 0, 0});
    float closest = 1e9f;
    for (int i = 0; i < 60 * 10; ++i) {
        Frames(1);
        // Sampled every frame, since the end positions alone would not show a pass through each
        // other.
        closest = std::min(closest, math::Distance(a.transform().Position(), b.transform().Position()));
    }
    EXPECT_GT(closest, 0.6f) << "they passed without walking through each other";
    EXPECT_LT(math::Distance(a.transform().Position(), Vec3(8, 0.1f, 0)), 0.5f);
    EXPECT_LT(math::Distance(b.transform().Position(), Vec3(-8, 0.1f, 0)), 0.5f);
}

TEST_F(NavAgentTest, TheBodyCanTakeOver) {
    Ground();
    NavAgent& a = Agent({0, 0, 0});
    a.updatePosition = false;
    a.SetDestination({0, 0, 20});
    // The body moves itself by the agent's velocity; the agent follows it.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        a.transform().Translate(a.velocity() * Time::deltaTime);
    }
    Vec3 p = a.transform().Position();
    EXPECT_GT(p.z, 2.0f);
    EXPECT_LT(math::Distance(a.nextPosition(), p), 0.2f);
    // A body that stands still holds the agent back.
    Vec3 held = a.transform().Position();
    Frames(30);
    EXPECT_LT(math::Distance(a.nextPosition(), held), 0.2f);
    // Carried off the mesh (a soldier seated in a climbing helicopter): the agent
    // finds its place below, the body stays where it is carried.
    a.transform().SetPosition(held + Vec3(0, 6, 0));
    Frames(2);
    EXPECT_NEAR(a.transform().Position().y, held.y + 6.0f, 1e-4f);
}

TEST_F(NavAgentTest, WarpAndRespawnMoves) {
    Ground();
    NavAgent& a = Agent({0, 1000, 0});  // created off the mesh, as dead bots are
    Frames(1);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.SetDestination({0, 0, 5}));
    a.transform().SetPosition({10, 0, 10});  // spawned
    // The agent notices a moved transform during its update, so a frame must pass before it can
    // accept a destination.
    Frames(1);
    EXPECT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(a.SetDestination({10, 0, 20}));
    RunUntil(Time::time + 1.0f);
    a.transform().SetPosition({-10, 0, -10});  // teleported mid-walk: the path follows from there
    Frames(2);
    EXPECT_LT(math::Distance(a.nextPosition(), Vec3(-10, 0.1f, -10)), 0.5f);
    EXPECT_TRUE(a.hasPath());
    // From (-10, -10) to (10, 20) is about 36 m. The old walk had at most 10 m left, so the
    // distance must come from a new path.
    EXPECT_GT(a.remainingDistance(), 25.0f);
    EXPECT_TRUE(a.Warp({20, 3, 20}));
    EXPECT_NEAR(a.transform().Position().y, 0.1f, 0.15f) << "placed on the mesh below";
    EXPECT_FALSE(a.Warp({20, 30, 20})) << "nothing near";
}

TEST_F(NavAgentTest, StuckAgentsPlanAgainThenStepAside) {
    Ground();
    NavAgent& a = Agent({0, 0, 0});
    a.updatePosition = false;
    ASSERT_TRUE(a.SetDestination({0, 0, 20}));
    Frames(1);
    // Taken while the agent still heads straight for the goal, as the reference for spotting a
    // sidestep.
    Vec3 toGoal = math::Normalized(a.desiredVelocity());
    ASSERT_GT(toGoal.z, 0.9f);
    // The body is blocked by something the mesh does not know: it never moves.
    bool steppedAside = false;
    for (int i = 0; i < 60 * 6 && !steppedAside; ++i) {
        a.transform().SetPosition({0, 0, 0});
        Frames(1);
        Vec3 d = math::Normalized(a.desiredVelocity());
        // The length test skips frames with no desired motion. A dot product under 0.8 means a
        // turn of more than about 37 degrees.
        if (math::SqrLength(d) > 0.5f && math::Dot(d, toGoal) < 0.8f) steppedAside = true;
    }
    EXPECT_TRUE(steppedAside);
    EXPECT_GT(Time::time, NavAgent::STUCK_TIME * 2) << "only after a re-plan failed too";
    // Free again: it heads for the destination once the evasion is over.
    RunUntil(Time::time + NavAgent::EVADE_TIME + 0.2f);
    // Over 0.5 allows up to 60 degrees off the goal direction, enough to tell heading back from
    // sidestepping.
    EXPECT_GT(math::Normalized(a.desiredVelocity()).z, 0.5f);
}
