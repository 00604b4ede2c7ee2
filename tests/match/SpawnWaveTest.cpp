/*
 * Follows soldiers through the spawn waves: bots register dead, wait, and enter with the first
 * wave that comes after their waiting time, grouped into squads. With the default period the waves
 * come 1, 11 and 21 s after the match starts, so the tests run the clock to just before or just
 * after one of these and then read states and events. To return, a soldier needs both enough time
 * since death and a spawn point named by its brain.
 */
#include <set>

#include "MatchFixture.h"
#include "ai/Squad.h"

namespace {
class SpawnWaveTest : public MatchFixture {
protected:
    // Gathers each squad once, in the order in which its first member appears in the registry.
    // Soldiers whose brain is not a bot's fail the cast and are skipped, as are bots without a
    // squad. The set of raw pointers serves only to spot repeats.
    std::vector<std::shared_ptr<Squad>> Squads() {
        std::vector<std::shared_ptr<Squad>> out;
        std::set<Squad*> seen;
        for (const Ref<Actor>& a : registry->actors)
            if (auto* brain = dynamic_cast<AiActorController*>(a->controller.Get()))
                if (brain->squad && seen.insert(brain->squad.get()).second) out.push_back(brain->squad);
        return out;
    }
};
}  // namespace

TEST_F(SpawnWaveTest, FirstWaveToTakeNewBotsIsAt21Seconds) {
    MakeManagers(30, 30);
    AddSpawnPoint("BlueBase", {-50, 0, 0}, 0);
    AddSpawnPoint("RedBase", {50, 0, 0}, 1);
    EventLog::SetOrigin(0);
    StartMatch();
    EXPECT_EQ(registry->actors.size(), 0u) << "bots register before their first frame";
    Frames(1);
    ASSERT_EQ(registry->actors.size(), 60u);
    for (const Ref<Actor>& a : registry->actors) EXPECT_TRUE(a->dead);
    EXPECT_EQ(registry->actors.front()->team, 0) << "all team 0 bots come first";
    EXPECT_EQ(registry->actors.back()->team, 1);
    EXPECT_NEAR(registry->actors[1]->lqUpdatePhase, 0.2f / 30.0f, 1e-6f);

    // The wave at 11 s comes before the bots are eligible at 16 s, so it takes nobody and the one
    // at 21 s takes all 60.
    RunUntil(20.5f);
    std::vector<float> waves = Times("wave");
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_NEAR(waves[0], 1.0f, 0.02f);
    EXPECT_NEAR(waves[1], 11.0f, 0.02f);
    EXPECT_TRUE(Events("spawn").empty()) << "no bot may spawn before 16 s";
    RunUntil(21.5f);
    std::vector<float> spawns = Times("spawn");
    ASSERT_EQ(spawns.size(), 60u);
    for (float t : spawns) EXPECT_NEAR(t, 21.0f, 0.02f);
    EXPECT_EQ(ActorManager::AliveActorsOnTeam(0).size(), 30u);
    EXPECT_EQ(ActorManager::AliveActorsOnTeam(1).size(), 30u);
    for (const Ref<Actor>& a : registry->actors) {
        float side = a->team == 0 ? -50.0f : 50.0f;
        // The limit is a spawn radius of 3 m plus a little for rounding.
        EXPECT_LT(math::Distance(a->Position(), {side, 0, 0}), 3.01f) << "spawned at its own team's point";
    }
}

TEST_F(SpawnWaveTest, KilledSoldierReturnsAtFirstWaveAfterSixSeconds) {
    MakeManagers();
    SpawnPoint* base = AddSpawnPoint("Base", {0, 0, 0}, 0);
    StartMatch();
    Actor* a = AddSoldier(0, {0, 0, 0});
    // Without a named point the soldier would be passed over by the waves, however long it had
    // been dead.
    BrainOf(a)->spawnPoint = Ref<SpawnPoint>(base);
    RunUntil(12.0f);  // waves at 1 and 11 have passed
    a->Damage(200, 0, true, a->Position(), math::FORWARD, Vec3(0.0f));
    ASSERT_TRUE(a->dead);
    EXPECT_FLOAT_EQ(a->deathTimestamp, Time::time);
    RunUntil(17.5f);  // eligible from 18 s on; the next wave is at 21 s
    EXPECT_TRUE(a->dead);
    RunUntil(21.5f);
    EXPECT_FALSE(a->dead) << "the wave at 21 s is the first one 6 s after the death at 12 s";
}

TEST_F(SpawnWaveTest, NoOfferedPointKeepsTheSoldierDead) {
    MakeManagers();
    AddSpawnPoint("Base", {0, 0, 0}, 0);
    StartMatch();
    Actor* a = AddSoldier(0, {0, 0, 0}, false);  // the brain names no spawn point
    // A death this long ago rules out the waiting time, so over the waves at 1, 11, 21 and 31 s
    // the missing point is what keeps the soldier dead.
    a->deathTimestamp = -100;
    RunUntil(40.0f);
    EXPECT_TRUE(a->dead);
}

TEST_F(SpawnWaveTest, SquadsFormedAtOnePoint) {
    // Bots fill squads up to the limit, and the last squad takes what is left: five with a limit
    // of 2 give 2, 2 and 1. Each later squad is ready 0.3 s after the one before, so the third
    // waits 0.6 s.
    struct Case {
        int maxSquadSize, bots;
        std::vector<size_t> sizes;
        std::vector<float> ready;  // timeUntilReady of each squad
    } cases[] = {
        {2, 2, {2}, {0.0f}},
        {2, 5, {2, 2, 1}, {0.0f, 0.3f, 0.6f}},
        {1, 3, {2, 1}, {0.0f, 0.3f}},  // a limit of 1 still draws squads of 2
    };
    for (const Case& c : cases) {
        engine.scenes.DestroyAll();
        // Capture starts again for each case, so that the squad events counted at the end belong
        // to this case alone.
        EventLog::Capture(true);
        MakeManagers(c.bots, 0);
        SpawnPoint* p = AddSpawnPoint("Base", {0, 0, 0}, 0);
        p->maxSquadSize = c.maxSquadSize;
        // The clock keeps running from case to case, so wave times are taken from here and not
        // from zero.
        float start = Time::time;
        StartMatch();
        RunUntil(start + 21.1f);
        std::vector<std::shared_ptr<Squad>> squads = Squads();
        ASSERT_EQ(squads.size(), c.sizes.size()) << "max " << c.maxSquadSize << " bots " << c.bots;
        // The ready times depend on the order of formation, which the squad number gives.
        std::sort(squads.begin(), squads.end(), [](auto& x, auto& y) { return x->number < y->number; });
        float waveTime = start + 21.0f;
        for (size_t i = 0; i < squads.size(); ++i) {
            EXPECT_EQ(squads[i]->members.size(), c.sizes[i]);
            EXPECT_NEAR(squads[i]->readyTime - waveTime, c.ready[i], 0.02f);
            EXPECT_EQ(squads[i]->leader.Get(), squads[i]->members.front().Get());
        }
        EXPECT_EQ(Events("squad").size(), c.sizes.size());
    }
}

TEST_F(SpawnWaveTest, PlayerSpawningWithBotsJoinsNoSquad) {
    MakeManagers(2, 0);
    SpawnPoint* p = AddSpawnPoint("Base", {0, 0, 0}, 0);
    p->maxSquadSize = 2;
    StartMatch();
    // If this soldier were counted with the bots, three would be divided into squads of 2 and 1,
    // and the single squad expected below would become two.
    Actor* player = AddSoldier(0, {0, 0, 0}, false);  // not a bot brain: the registry's player
    EXPECT_EQ(registry->player.Get(), player);
    player->deathTimestamp = 0;
    BrainOf(player)->spawnPoint = Ref<SpawnPoint>(p);
    RunUntil(21.1f);
    EXPECT_FALSE(player->dead);
    std::vector<std::shared_ptr<Squad>> squads = Squads();
    ASSERT_EQ(squads.size(), 1u) << "the player neither joins nor splits the bots' squad of 2";
    EXPECT_EQ(squads[0]->members.size(), 2u);
}

TEST_F(SpawnWaveTest, AuthoredPeriodOfZeroBecomesATenthOfASecond) {
    MakeManagers();
    StartMatch();
    registry->spawnTime = 0;
    // The lower limit is applied in StartGame and written back to the field, so the call is
    // repeated after the period has been changed.
    registry->StartGame();
    EXPECT_FLOAT_EQ(registry->spawnTime, 0.1f);
}
