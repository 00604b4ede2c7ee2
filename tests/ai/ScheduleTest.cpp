// The brain's schedule: routines run from spawn to death, on their periods
// with per-bot staggers; the fallen watchdog; the difficulty read at every use.
#include <algorithm>
#include <cmath>

#include "AiFixture.h"
#include "ai/ForcedAiTarget.h"

namespace {
// Checks when the brain does things: which routines run during a life, how often they come round
// and how bots spawned together are kept out of step. The tests let simulated time run and compare
// logged events, shots or changes of state with the time of the spawn or order. Limits usually
// allow a frame or two, since a routine can only act when a frame comes. Others check that long
// falls kill and that difficulty is not stored at spawn.
class ScheduleTest : public AiFixture {
protected:
    // With the origin at 0 an event's t is on the same scale as Time::time, so the orders test can
    // subtract the spawn time from it.
    ScheduleTest() { EventLog::SetOrigin(0); }
};
}  // namespace

TEST_F(ScheduleTest, RoutinesRunFromSpawnToDeathAndRestartWithTheNextLife) {
    MakeManagers();
    StartMatch();
    Ground();
    // The last argument leaves the bot unspawned, so the state before its first life can be seen.
    Actor* a = Bot(0, {0, 0, 0}, false);
    AiActorController* brain = Brain(a);
    EXPECT_EQ(brain->RunningRoutineCount(), 0) << "a new bot is dead and thinks nothing";
    a->SpawnAt({0, 0, 0});
    EXPECT_EQ(brain->RunningRoutineCount(), 7);
    Squad::Create({brain}, 0.0f);
    RunUntil(Time::time + 2.0f);
    // The same seven as at the spawn: in 2 s none of the routines has ended by itself.
    EXPECT_EQ(brain->RunningRoutineCount(), 7);
    EXPECT_TRUE(brain->IsSquadLeader());

    a->Damage(500, 0, true, a->Position(), {0, 0, 1}, {0, 0, 0});
    ASSERT_TRUE(a->dead);
    EXPECT_EQ(brain->RunningRoutineCount(), 0);
    // Delayed calls must end along with the routines, or one could still act on a dead bot.
    EXPECT_FALSE(brain->IsInvoking());
    EXPECT_FALSE(brain->InSquad()) << "the dead leave their squad";
    EXPECT_FALSE(brain->agent->IsActiveAndEnabled()) << "and the crowd";

    a->SpawnAt({5, 0, 0});
    // Seven and not more: the new life starts one set, with nothing left over from the last.
    EXPECT_EQ(brain->RunningRoutineCount(), 7);
    EXPECT_TRUE(brain->agent->IsActiveAndEnabled());
}

TEST_F(ScheduleTest, OrdersComeHalfASecondToASecondAfterSpawnStaggeredThenEveryHalfSecond) {
    MakeManagers();
    // No ground: the bots can never get a path, so each leader re-issues its
    // attack order on every pass of its orders routine.
    AddSpawnPoint("Home", {0, 0, 0}, 0);
    AddSpawnPoint("Flag", {0, 0, 60}, 1);
    StartMatch();
    const int n = 10;
    std::vector<Actor*> bots;
    for (int i = 0; i < n; ++i) bots.push_back(Bot(0, {0, 0, 0}, false));
    // No frame is run in the spawn loop below, so all ten bots share this spawn time and any
    // difference in their orders comes from their own stagger.
    const float spawned = Time::time;
    std::vector<int> squads;
    for (Actor* a : bots) {
        a->SpawnAt({static_cast<float>(bots.size()), 0, 0});
        // A squad of one makes each bot a leader, and the squad number ties logged orders to their
        // bot.
        squads.push_back(Squad::Create({Brain(a)}, 0.0f)->number);
    }
    EventLog::Capture(true);
    RunUntil(spawned + 2.9f);  // before the first stray check could split anyone

    std::vector<float> first;
    for (int number : squads) {
        std::vector<float> times;
        // An event without a squad reads as -1 and matches none.
        for (const EventLogReader::Event& e : Events("order"))
            if (e.value("squad", -1) == number) times.push_back(e.at("t").get<float>());
        // Even a bot that starts as late as 1.0 s gets passes at 1.0, 1.5, 2.0 and 2.5 s, which
        // makes four before 2.9 s.
        ASSERT_GE(times.size(), 4u) << "squad " << number;
        first.push_back(times.front());
        EXPECT_GE(times.front() - spawned, 0.5f - 1e-3f);
        EXPECT_LE(times.front() - spawned, 1.0f + 1.0f / 60.0f);
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_NEAR(times[i] - times[i - 1], 0.5f, 1.0f / 60.0f + 1e-3f) << "squad " << number;
    }
    auto [lo, hi] = std::minmax_element(first.begin(), first.end());
    // The first orders can spread over half a second. If all the bots drew the same stagger, the
    // gap would be 0.
    EXPECT_GT(*hi - *lo, 0.15f) << "bots spawned together do not think in the same frame";
}

TEST_F(ScheduleTest, BlockerAheadWithinATickOfAPartialPath) {
    MakeManagers();
    StartMatch();
    Ground(60);
    // The top is at 0.25 + 0.75 = 1 m, so the goal below lies on the island and the path can only
    // lead part of the way.
    Box({0, 0.25f, 60}, {10, 1.5f, 10}, "Island");  // not reachable from the ground
    Actor* a = Bot(0, {0, 0, 0});
    AiActorController* brain = Brain(a);
    RunUntil(Time::time + 0.5f);
    // Without a destination there is nothing to be blocked from, so the flag must come from the
    // order that follows.
    EXPECT_FALSE(brain->blockerAhead);
    brain->Goto({0, 1, 60});
    const float asked = Time::time;
    while (!brain->blockerAhead && Time::time < asked + 1.0f) Frames(1);
    EXPECT_TRUE(brain->blockerAhead);
    // The loop above stops at the first frame with the flag up, or after 1 s. One tick may pass
    // before the routine looks again, and two frames allow for rounding.
    EXPECT_LE(Time::time - asked, AiActorController::AI_TICK_PERIOD + 2.0f / 60.0f);
    // A goal on the same ground gives a full path, and the flag must go down again without a
    // respawn.
    brain->Goto({0, 0, 20});
    RunUntil(Time::time + 0.3f);
    EXPECT_FALSE(brain->blockerAhead);
}

TEST_F(ScheduleTest, IdleBotsLookAroundEveryEightTenthsToThreeSeconds) {
    MakeManagers();
    StartMatch();
    Ground();
    Actor* a = Bot(0, {0, 0, 0});
    AiActorController* brain = Brain(a);
    const float spawned = Time::time;
    std::vector<float> changes;
    Quat last = brain->targetFacingDirection;
    while (Time::time < spawned + 30.0f) {
        Frames(1);
        // There is no enemy in this scene, so each change of the wanted facing is a new idle look.
        if (brain->targetFacingDirection != last) {
            changes.push_back(Time::time);
            last = brain->targetFacingDirection;
        }
    }
    // At the slowest pace the first look comes after 3.2 s and eight more follow 3 s apart, so the
    // ninth comes at 27.2 s, within the 30 s watched.
    ASSERT_GE(changes.size(), 9u);
    EXPECT_GE(changes.front() - spawned, 0.8f);
    // The first look may come 0.2 s later than the 3 s limit on the pauses after it.
    EXPECT_LE(changes.front() - spawned, 3.2f + 1.0f / 60.0f);
    float shortest = 99, longest = 0;
    for (size_t i = 1; i < changes.size(); ++i) {
        shortest = std::min(shortest, changes[i] - changes[i - 1]);
        longest = std::max(longest, changes[i] - changes[i - 1]);
    }
    EXPECT_GE(shortest, 0.8f - 1.0f / 60.0f);
    EXPECT_LE(longest, 3.0f + 1.0f / 60.0f);
    EXPECT_GT(longest - shortest, 0.5f) << "the pauses are drawn afresh";
}

TEST_F(ScheduleTest, TriggerIsDecidedFastAtPointBlankAndSlowBeyondFortyMetres) {
    // A single-shot gun fires on every second pass (the trigger is released in
    // between), so the shot count follows the routine's period.
    struct Case {
        float range;             // m
        int minShots, maxShots;  // in 8 s
    } cases[] = {
        {3.0f, 40, 52},  // period 0.05 + 0.45 * 3/40 = 0.084 s: a shot every 0.17 s
        {80.0f, 7, 9},   // period 0.5 s: a shot a second
    };
    for (const Case& c : cases) {
        // Each range gets a new scene, so no bot or target from the previous case can draw or take
        // fire.
        engine.scenes.DestroyAll();
        MakeManagers();
        StartMatch();
        Ground();
        Weapon::Configuration config = GunConfig(Weapon::Effectiveness::Yes, Weapon::Effectiveness::Yes, 200);
        config.automatic = false;
        // Far shorter than the shortest period of 0.084 s, so the routine and not the gun sets the
        // rate of fire.
        config.cooldown = 0.01f;
        config.ammo = Weapon::BOTTOMLESS_MAGAZINE;
        Gun("Single", config);
        Object& t = scene().CreateObject("Target");
        t.transform().SetPosition({0, 1, c.range});
        t.AddComponent<ForcedAiTarget>()->team = 1;
        Actor* a = Bot(0, {0, 0, 0});
        Arm(a, 0, "Single");
        Draw(a, 0);
        // Settling takes 1 s plus 0.01 s per metre, which is 1.8 s at 80 m and leaves about 2 s
        // for finding the target.
        RunUntil(Time::time + 4.0f);  // target found, first aim settled
        ASSERT_TRUE(Brain(a)->HasTarget()) << c.range;
        Weapon* w = a->activeWeapon.Get();
        const int before = w->shotsFired;
        RunUntil(Time::time + 8.0f);
        // At 3 m that is 8 / 0.1675, or about 48 shots; at 80 m it is 8.
        const int shots = w->shotsFired - before;
        EXPECT_GE(shots, c.minShots) << c.range << " m";
        EXPECT_LE(shots, c.maxShots) << c.range << " m";
    }
}

TEST_F(ScheduleTest, AMinuteFallenInOneGoKillsTheBot) {
    MakeManagers();
    StartMatch();
    Ground();
    Actor* a = Bot(0, {0, 0, 0});
    a->fallenOver = true;
    RunUntil(Time::time + 50.0f);
    a->fallenOver = false;  // got up: the minute starts again
    // The watchdog must see the bot upright. Without these frames the two falls would run
    // together, and 50 + 59 s would kill it before the first check.
    Frames(2);
    a->fallenOver = true;
    const float fell = Time::time;
    RunUntil(fell + 59.0f);
    EXPECT_FALSE(a->dead);
    RunUntil(fell + 60.1f);
    EXPECT_TRUE(a->dead);
}

TEST_F(ScheduleTest, DifficultyTakesEffectAtTheNextRead) {
    struct Case {
        int difficulty;
        float baseSway;         // facing wobble at zero fatigue
        float acquireDuration;  // s to settle the first aim at 50 m
    } cases[] = {
        {0, 0.01f, 2.0f + 50 * 0.02f},
        {1, 0.002f, 1.0f + 50 * 0.01f},
        {2, 0.002f, 1.0f + 50 * 0.01f},
        {-1, 0.002f, 1.0f + 50 * 0.01f},
    };
    // One bot lives through all the cases, so a difficulty copied at spawn would fail the first
    // change of values.
    MakeManagers();
    StartMatch();
    Ground();
    Actor* a = Bot(0, {0, 0, 0});
    AiActorController* brain = Brain(a);
    Object& t = scene().CreateObject("Target");
    t.transform().SetPosition({0, 0, 50});
    auto* target = t.AddComponent<ForcedAiTarget>();
    target->team = 1;
    for (const Case& c : cases) {
        SetDifficulty(c.difficulty);  // the same life, no respawn
        brain->fatigue = 0;
        brain->facingDirection = math::IDENTITY;
        // With identity facing the bot looks along (0, 0, 1), so what remains after subtracting it
        // is the wobble alone.
        const Vec3 wobble = brain->FacingDirection() - Vec3(0, 0, 1);
        const float t3 = Time::time + brain->randomTimeOffset;
        // Rebuilds the wave of the wobble for this bot's time offset. No frame runs in between, so
        // the phase is the same and the length of the wobble divided by this one is the base sway.
        const float unit = math::Length(Vec3(std::sin(3.1f * t3), std::cos(5.3f * t3), std::cos(3.7f * t3)));
        EXPECT_NEAR(math::Length(wobble), c.baseSway * unit, 1e-5f) << c.difficulty;
        // The settle time is worked out when a target is taken, so the old one has to go first.
        brain->DropTarget();
        brain->SetTarget(target);
        // At 50 m difficulty 0 gives 2 + 1 = 3 s and the others give 1 + 0.5 = 1.5 s; 2 and -1
        // behave like 1 here.
        EXPECT_NEAR(brain->acquireTargetAction.lifetime, c.acquireDuration, 1e-4f) << c.difficulty;
    }
}
