/*
 * Tests the questions the manager answers about spawn points and about soldiers in range. Point
 * queries filter by owner, or by front line, and choose at random among those that pass, so the
 * tests draw many times and compare the set of answers. Range queries use a grid for speed, and a
 * plain scan over all soldiers serves as the reference they must equal. When nothing passes, the
 * answer is a null pointer or false.
 */
#include <set>

#include "MatchFixture.h"

using SpawnPointQueryTest = MatchFixture;

TEST_F(SpawnPointQueryTest, FrontLinePrefersContestedOrBorderPoints) {
    MakeManagers();
    CapturePoint* rear = AddCapturePoint("Rear", {-100, 0, 0}, 0);
    CapturePoint* front = AddCapturePoint("Front", {0, 0, 0}, 0);
    CapturePoint* middle = AddCapturePoint("Middle", {100, 0, 0}, -1);
    // Each point keeps its own list of neighbours, so a link is entered on both sides.
    rear->adjacentSpawnPoints = {Ref<SpawnPoint>(front)};
    front->adjacentSpawnPoints = {Ref<SpawnPoint>(rear), Ref<SpawnPoint>(middle)};
    middle->adjacentSpawnPoints = {Ref<SpawnPoint>(front)};
    StartMatch();
    Frames(1);
    // The single neighbour has the same owner, so nothing hostile or unowned borders this point.
    EXPECT_FALSE(rear->IsFrontLine());
    EXPECT_TRUE(front->IsFrontLine()) << "an unowned neighbour counts as another owner";
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ActorManager::RandomFrontlineSpawnPointForTeam(0), front);
    // Without a front, any own point.
    front->owner = -1;
    middle->owner = -1;
    // Rear's neighbour is now unowned, which would make Rear itself a front. Without links team 0
    // has no front at all, and the query must fall back to any own point.
    rear->adjacentSpawnPoints.clear();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ActorManager::RandomFrontlineSpawnPointForTeam(0), rear);
    // The two unowned points are not offered to a team that owns none.
    EXPECT_EQ(ActorManager::RandomFrontlineSpawnPointForTeam(1), nullptr);
    EXPECT_EQ(ActorManager::RandomSpawnPointForTeam(1), nullptr);
    EXPECT_FALSE(ActorManager::HasSpawnPoint(1));
    EXPECT_TRUE(ActorManager::HasSpawnPoint(0));
}

TEST_F(SpawnPointQueryTest, RandomScansVisitEveryPassingPoint) {
    MakeManagers();
    std::vector<SpawnPoint*> points;
    for (int i = 0; i < 6; ++i)
        points.push_back(AddSpawnPoint("S" + std::to_string(i), {i * 10.0f, 0, 0}, i % 2));
    StartMatch();
    std::set<SpawnPoint*> own, enemy;
    for (int i = 0; i < 200; ++i) {
        // With three candidates, 200 draws miss one of them with negligible chance. Comparing
        // whole sets catches both a wrong owner and a point that is never picked.
        own.insert(ActorManager::RandomSpawnPointForTeam(0));
        enemy.insert(ActorManager::RandomEnemySpawnPoint(0));
    }
    EXPECT_EQ(own, (std::set<SpawnPoint*>{points[0], points[2], points[4]}));
    EXPECT_EQ(enemy, (std::set<SpawnPoint*>{points[1], points[3], points[5]}));
    // S1 at 10 is 4 m away and S2 at 20 is 6 m away; at 15 both are 5 m away.
    EXPECT_EQ(ActorManager::ClosestSpawnPoint({14, 0, 0}), points[1]);
    EXPECT_EQ(ActorManager::ClosestSpawnPoint({15, 0, 0}), points[1]) << "ties go to the earlier point";
}

TEST_F(SpawnPointQueryTest, QueriesWithNoPointsAnswerNothing) {
    MakeManagers();
    StartMatch();
    EXPECT_EQ(ActorManager::RandomSpawnPointForTeam(0), nullptr);
    EXPECT_EQ(ActorManager::RandomFrontlineSpawnPointForTeam(0), nullptr);
    EXPECT_EQ(ActorManager::RandomEnemySpawnPoint(0), nullptr);
    EXPECT_EQ(ActorManager::ClosestSpawnPoint({0, 0, 0}), nullptr);
    EXPECT_FALSE(ActorManager::HasSpawnPoint(0));
}

TEST_F(SpawnPointQueryTest, ContainerSpotsAreTheOnlySpawnPositions) {
    MakeManagers();
    Object& holder = scene().CreateObject("Base");
    // The container must be set before the point wakes, so the holder sleeps until then.
    holder.SetActive(false);
    auto* p = holder.AddComponent<SpawnPoint>();
    Object& spots = scene().CreateObject("Spots", &holder);
    std::vector<Vec3> at = {{1, 0, 1}, {5, 0, 2}, {-3, 0, 4}};
    for (const Vec3& v : at) scene().CreateObject("Spot", &spots).transform().SetPosition(v);
    p->spawnpointContainer = Ref<Object>(spots);
    holder.SetActive(true);
    // A set needs an ordering, which tuples of floats have. Since it compares exact coordinates, a
    // size of 3 also means a spot comes back unchanged each time.
    std::set<std::tuple<float, float, float>> seen;
    for (int i = 0; i < 60; ++i) {
        Vec3 s = p->GetSpawnPosition();
        bool onSpot = false;
        for (const Vec3& v : at) onSpot |= math::Distance(s, v) < 1e-5f;
        EXPECT_TRUE(onSpot);
        seen.insert({s.x, s.y, s.z});
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(SpawnPointQueryTest, GridQueriesEqualTheFullScan) {
    MakeManagers();
    StartMatch();
    // A fixed seed makes positions and queries repeat, so a mismatch can be reproduced.
    Random::Seed(42);
    std::vector<Actor*> soldiers;
    for (int i = 0; i < 300; ++i) {
        Vec3 at(Random::Range(-200.0f, 200.0f), Random::Range(-5.0f, 5.0f), Random::Range(-200.0f, 200.0f));
        soldiers.push_back(AddSoldier(i % 2, at, Random::Value() < 0.8f));
    }
    for (int q = 0; q < 300; ++q) {
        Vec3 p(Random::Range(-220.0f, 220.0f), 0, Random::Range(-220.0f, 220.0f));
        // One query in ten has radius zero, and of the rest those divisible by 7 may reach 300 m,
        // across most of the field; the others stay within 40 m. For q = 70 the zero wins.
        float r = q % 10 == 0 ? 0.0f : Random::Range(1.0f, q % 7 == 0 ? 300.0f : 40.0f);
        // Comparing the vectors checks order as well as content, so the grid must return soldiers
        // in the scan's order.
        ASSERT_EQ(ActorManager::AliveActorsInRange(p, r), ActorManager::AliveActorsInRangeLinear(p, r));
        if (q % 20 == 0) {
            // Soldiers move between queries, as in a battle.
            for (Actor* a : soldiers)
                a->transform().Translate({Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f)});
            // A frame passes between the moves and the next query.
            Frames(1);
        }
    }
    // A soldier at exactly the range is outside.
    Actor* edge = soldiers[0];
    Vec3 center = edge->Position() + Vec3(10, 0, 0);
    // This variant does not ask for living soldiers, which matters because the first one may have
    // been created dead.
    std::vector<Actor*> inside = ActorManager::ActorsInRange(center, 10.0f);
    EXPECT_EQ(std::count(inside.begin(), inside.end(), edge), 0);
}
