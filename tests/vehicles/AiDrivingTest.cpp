// Bots using vehicles: the game's soldier with its bot brain walks to a jeep,
// boards it and drives it along its navigation path; a driver that makes no
// progress gives the jeep up after its fourth stuck event; one that drives
// into water gets out at once; a pilot holds his helicopter down while the
// squad boards and then flies to his goal at his cruise height.
#include "RiverTerrain.h"
#include "TempFolder.h"
#include "VehicleFixture.h"
#include "ai/AiActorController.h"
#include "ai/Squad.h"
#include "match/SpawnPoint.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "vehicles/Boat.h"
#include "vehicles/Car.h"
#include "vehicles/Helicopter.h"

namespace {
class AiDrivingTest : public VehicleFixture {
protected:
    AiDrivingTest() { NavMesh::SetCacheFolder(cache_.path().string()); }
    ~AiDrivingTest() override { NavMesh::SetCacheFolder(""); }

    // A bot of the game's soldier template, alive at `at`, alone in a squad.
    AiActorController* Bot(int team, const Vec3& at) {
        Object& o = scene().Instantiate(*engine.templates.Get("Soldier"));
        auto* a = o.GetComponent<Actor>();
        a->SetTeam(team);
        Frames(1);
        a->SpawnAt(at);
        auto* brain = o.GetComponent<AiActorController>();
        Squad::Create({brain}, 0.0f);
        return brain;
    }
    // Game time until `done` holds, at most `limit` s; the time it took, or -1.
    template <class F>
    float Until(float limit, F done) {
        const float start = Time::time;
        while (Time::time - start < limit) {
            Run(0.1f);
            if (done()) return Time::time - start;
        }
        return -1.0f;
    }
    // A bot at the wheel of a jeep on flat ground, its squad bound for a
    // point 116 m ahead; a second into the drive, with its path planned, the
    // jeep is held fast (kinematic) for the test to move or leave still.
    void HoldJeepOnItsWayToAFarGoal(Car*& jeep, AiActorController*& bot, SpawnPoint*& goal) {
        MakeGround();
        goal = AddSpawnPoint("Goal", {0, 0, 120}, 1);
        jeep = AddVehicle<Car>("vehicles/Jeep", {0, 0.3f, 4});
        ASSERT_TRUE(jeep);
        bot = Bot(0, {2, 0, 4});
        bot->squad->targetSpawnPoint = Ref<SpawnPoint>(goal);
        bot->squad->EnterVehicle(jeep);
        ASSERT_GT(Until(5.0f, [&] { return jeep->HasDriver(); }), 0.0f);
        Run(1.0f);
        ASSERT_TRUE(bot->hasPath);
        jeep->rigidbody->isKinematic = true;
    }
    // A lone bot ordered into a jeep 14 m ahead that a second later stands at
    // `movedTo`, on a 4 m high block there when `onBlock`.
    void SendToAJeepThatMoves(const Vec3& movedTo, bool onBlock, AiActorController*& bot) {
        MakeGround();
        if (onBlock) AddBlock({movedTo.x, 2.0f, movedTo.z}, {8, 4, 8});
        SpawnPoint* goal = AddSpawnPoint("Goal", {0, 0, 150}, 1);
        StartMatch();
        Car* jeep = AddVehicle<Car>("vehicles/Jeep", {0, 0.3f, 14});
        ASSERT_TRUE(jeep);
        bot = Bot(0, {0, 0, 0});
        bot->squad->targetSpawnPoint = Ref<SpawnPoint>(goal);
        bot->squad->EnterVehicle(jeep);
        Run(1.0f);
        ASSERT_FALSE(bot->actor->IsSeated());
        jeep->transform().SetPosition(movedTo);
        if (Rigidbody* rb = jeep->GetComponent<Rigidbody>()) rb->SetPosition(movedTo);
    }
    TempFolder cache_{"ai-driving"};
};
}  // namespace

TEST_F(AiDrivingTest, ABotBoardsAJeepTwentyMetresAwayAndDrivesItRoundAWall) {
    MakeGround();
    // A wall across the way from x −60 to 30: the road round its end at
    // (31, 80) is 67.5 + 76.6 = 144 m from the jeep to the goal.
    AddBlock({-15, 1.5f, 80}, {90, 3, 1});
    SpawnPoint* goal = AddSpawnPoint("Goal", {0, 0, 150}, 1);
    Car* jeep = AddVehicle<Car>("vehicles/Jeep", {0, 0.3f, 20});
    ASSERT_TRUE(jeep);
    AiActorController* bot = Bot(0, {0, 0, 0});
    std::shared_ptr<Squad> squad = bot->squad;
    squad->targetSpawnPoint = Ref<SpawnPoint>(goal);
    squad->EnterVehicle(jeep);
    EXPECT_EQ(jeep->ownerTeam, 0);
    EXPECT_EQ(jeep->seatsClaimedByBots, 1);
    const float boarded = Until(20.0f, [&] { return jeep->Driver() == bot->actor.Get(); });
    ASSERT_GT(boarded, 0.0f) << "walked the 20 m and got in";
    EXPECT_LT(boarded, 12.0f);
    EXPECT_TRUE(bot->IsSquadLeader());
    // All aboard: the squad takes its attack order and the driver the wheel.
    Vec3 last = jeep->transform().Position();
    float driven = 0.0f, maxX = 0.0f;
    const float arrived = Until(60.0f, [&] {
        const Vec3 p = jeep->transform().Position();
        driven += math::Distance(Vec3(p.x, 0, p.z), Vec3(last.x, 0, last.z));
        maxX = std::max(maxX, p.x);
        last = p;
        return math::Distance(Vec3(p.x, 0, p.z), Vec3(0, 0, 150)) < 8.0f;
    });
    ASSERT_GT(arrived, 0.0f) << "still at " << last.x << ", " << last.z;
    EXPECT_GT(maxX, 28.0f) << "round the wall's end";
    EXPECT_GT(driven, 144.0f * 0.95f);
    EXPECT_LT(driven, 144.0f * 1.25f) << "no detours";
    EXPECT_LT(arrived, 40.0f);
    EXPECT_GT(jeep->health, jeep->maxHealth - 1) << "never hit the wall";
}

TEST_F(AiDrivingTest, AJeepThatMakesNoProgressIsGivenUpAtTheFourthStuckEvent) {
    Car* jeep = nullptr;
    AiActorController* bot = nullptr;
    SpawnPoint* goal = nullptr;
    // Held fast: the wheels turn, the jeep goes nowhere.
    ASSERT_NO_FATAL_FAILURE(HoldJeepOnItsWayToAFarGoal(jeep, bot, goal));
    // A stuck event 1.5 s after the last progress, then 2 s of pause, four
    // times: about 4 × 3.5 s, in ticks of 0.5 s.
    float at = Until(25.0f, [&] { return !bot->actor->IsSeated(); });
    ASSERT_GT(at, 0.0f);
    EXPECT_GT(at, 11.0f) << "three stuck events are borne";
    EXPECT_LT(at, 17.0f);
    EXPECT_TRUE(jeep->stuck);
    EXPECT_FALSE(jeep->AiShouldEnter());
    EXPECT_EQ(bot->recentAntiStuckEvents, 1);
    Run(0.5f);
    EXPECT_TRUE(bot->agent->hasPath()) << "walks on";
    EXPECT_LT(math::Distance(bot->agent->destination(), goal->transform().Position()), 8.0f);
}

TEST_F(AiDrivingTest, ADriverInWaterGetsOutAtTheNextTick) {
    MakeGround();
    SpawnPoint* goal = AddSpawnPoint("Goal", {0, 0, 120}, 1);
    Car* jeep = AddVehicle<Car>("vehicles/Jeep", {0, 0.3f, 4});
    AiActorController* bot = Bot(0, {2, 0, 4});
    bot->squad->targetSpawnPoint = Ref<SpawnPoint>(goal);
    bot->squad->EnterVehicle(jeep);
    ASSERT_GT(Until(5.0f, [&] { return jeep->HasDriver(); }), 0.0f);
    // The jeep's origin (its wheels' contact) goes under, its driver's seat stays dry.
    WaterLevel::height = 0.3f;
    const float out = Until(2.0f, [&] { return !bot->actor->IsSeated(); });
    EXPECT_GT(out, 0.0f);
    EXPECT_LE(out, 0.65f);
    EXPECT_TRUE(jeep->stuck);
}

TEST_F(AiDrivingTest, APilotWaitsForHisSquadThenFliesToHisGoalAtCruiseHeight) {
    MakeGround();
    auto* heli = AddVehicle<Helicopter>("vehicles/Helicopter", {0, 0.2f, 0});
    ASSERT_TRUE(heli);
    AiActorController* pilot = Bot(0, {4, 0, 2});
    AiActorController* rider = Bot(0, {-4, 0, -2});
    std::shared_ptr<Squad> squad = Squad::Create({pilot, rider}, 100.0f);  // no attack orders of its own
    squad->EnterVehicle(heli);
    ASSERT_GT(Until(3.0f, [&] { return heli->HasDriver(); }), 0.0f);
    EXPECT_TRUE(pilot->flying || rider->flying);
    AiActorController* flier = heli->Driver() == pilot->actor.Get() ? pilot : rider;
    // Boarding: collective down, no turning.
    if (!squad->AllSeated()) {
        const Vec4 in = flier->HelicopterInput();
        EXPECT_FLOAT_EQ(in[0], 0.0f);
        EXPECT_GE(in[1], -1.0f);
        EXPECT_LE(in[1], -0.625f);
    }
    ASSERT_GT(Until(5.0f, [&] { return squad->AllSeated(); }), 0.0f);
    EXPECT_FALSE(heli->isAirborne);
    flier->Goto({0, 0, 200});
    EXPECT_TRUE(flier->hasFlightTarget);
    EXPECT_EQ(flier->flightTargetPosition, Vec3(0, 0, 200));
    const float reached = Until(60.0f, [&] {
        const Vec3 p = heli->transform().Position();
        return math::Distance(Vec3(p.x, 0, p.z), Vec3(0, 0, 200)) < 15.0f;
    });
    EXPECT_GT(reached, 0.0f);
    // With no damping of its own the cruise input swings it to and fro over
    // the goal; it keeps within reach of it, at a steady height: the clearance
    // is measured by a 1 m sphere from 10 m above, so it holds its cruise
    // height less 9 m over the ground.
    float farthest = 0.0f, lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 200; ++i) {
        Run(0.1f);
        const Vec3 q = heli->transform().Position();
        farthest = std::max(farthest, math::Distance(Vec3(q.x, 0, q.z), Vec3(0, 0, 200)));
        lowest = std::min(lowest, q.y);
        highest = std::max(highest, q.y);
    }
    EXPECT_LT(farthest, 100.0f);
    EXPECT_GT(lowest, flier->helicopterTargetFlightHeight - 12.0f);
    EXPECT_LT(highest, flier->helicopterTargetFlightHeight - 6.0f);
    EXPECT_GT(heli->transform().Up().y, 0.8f) << "never more than a bank";
    EXPECT_FALSE(heli->burning);
}

TEST_F(AiDrivingTest, ASquadTooBigForItsJeepLeavesTheOneLeftOverOnFoot) {
    MakeGround();
    SpawnPoint* goal = AddSpawnPoint("Goal", {0, 0, 150}, 1);
    Car* jeep = AddVehicle<Car>("vehicles/Jeep", {0, 0.3f, 10});
    std::vector<AiActorController*> bots;
    for (int i = 0; i < 4; ++i) bots.push_back(Bot(0, {-3.0f + 2.0f * i, 0, 0}));
    std::shared_ptr<Squad> squad = Squad::Create(bots, 0.0f);
    squad->targetSpawnPoint = Ref<SpawnPoint>(goal);
    squad->EnterVehicle(jeep);
    EXPECT_EQ(jeep->seatsClaimedByBots, 3) << "one claim a member, no more than its seats";
    ASSERT_GT(Until(15.0f, [&] { return squad->state != Squad::State::EnterVehicle; }), 0.0f);
    EXPECT_TRUE(jeep->IsFull());
    AiActorController* left = nullptr;
    for (AiActorController* b : bots)
        if (!b->actor->IsSeated()) left = b;
    ASSERT_TRUE(left);
    EXPECT_NE(left->squad, squad) << "split off on its own";
    EXPECT_EQ(squad->MemberCount(), 3u);
    EXPECT_FALSE(left->squad->HasVehicle());
    EXPECT_EQ(jeep->seatsClaimedByBots, 2) << "the leaver gave its claim back";
    // The three ride off; the one left over goes on foot.
    ASSERT_GT(Until(10.0f, [&] { return math::Length(jeep->Velocity()) > 3.0f; }), 0.0f);
    EXPECT_FALSE(left->actor->IsSeated());
    // (Were it left set, he would climb in whenever he passed the jeep, his squad's or not.)
    EXPECT_FALSE(left->HasTargetVehicle()) << "the jeep is no longer his to take";
}

// A soldier sent to a jeep that is not where it stood when the order came
// walks on to where it is now and gets in; one that stands where no path
// reaches holds the squad up only for the boarding time, after which the
// squad goes about its attack on foot.
TEST_F(AiDrivingTest, ABoardingSoldierFollowsAJeepThatMovedOnTheGround) {
    AiActorController* bot = nullptr;
    ASSERT_NO_FATAL_FAILURE(SendToAJeepThatMoves({14, 0.3f, 24}, false, bot));
    EXPECT_GT(Until(Squad::BOARDING_TIME, [&] { return bot->actor->IsSeated(); }), 0.0f);
}

TEST_F(AiDrivingTest, ABoardingSoldierGivesUpAJeepNoPathReachesOnceTheBoardingTimeIsOver) {
    AiActorController* bot = nullptr;
    ASSERT_NO_FATAL_FAILURE(SendToAJeepThatMoves({-30, 4.3f, 24}, true, bot));
    const float gaveUp =
        Until(Squad::BOARDING_TIME + 5.0f, [&] { return !bot->HasTargetVehicle() && bot->HasDestination(); });
    ASSERT_GT(gaveUp, 0.0f) << "still waiting for the jeep";
    EXPECT_GT(gaveUp, Squad::BOARDING_TIME - 5.0f) << "the boarding time is given in full";
    EXPECT_FALSE(bot->actor->IsSeated());
    EXPECT_FALSE(bot->HasTargetVehicle());
    EXPECT_NE(bot->squad->state, Squad::State::EnterVehicle);
}

TEST_F(AiDrivingTest, AJeepThatRocksToAndFroWithoutGettingAnywhereIsGivenUp) {
    Car* jeep = nullptr;
    AiActorController* bot = nullptr;
    SpawnPoint* goal = nullptr;
    ASSERT_NO_FATAL_FAILURE(HoldJeepOnItsWayToAFarGoal(jeep, bot, goal));
    // Against a bank it cannot climb: a metre up it and back, every second.
    // Every short check sees it move; in 6 s it has got nowhere.
    const Vec3 foot = jeep->transform().Position();
    int tick = 0;
    const float out = Until(70.0f, [&] {
        jeep->transform().SetPosition(foot + Vec3(0, 0, (++tick / 10) % 2 ? 1.0f : 0.0f));
        return !bot->actor->IsSeated();
    });
    ASSERT_GT(out, 0.0f) << "still rocking in the driver's seat";
    // Four stuck events, 6 s without progress and 2 s of pause each.
    EXPECT_GT(out, 24.0f);
    EXPECT_LT(out, 40.0f);
    EXPECT_TRUE(jeep->stuck);
}

TEST_F(AiDrivingTest, AJeepComingFastToTheEndOfItsPathBrakesInsteadOfRollingOn) {
    MakeGround();
    Car* jeep = AddVehicle<Car>("vehicles/Jeep", {0, 0.3f, 4});
    ASSERT_TRUE(jeep);
    AiActorController* bot = Bot(0, {2, 0, 4});
    Squad::Create({bot}, 1000.0f)->EnterVehicle(jeep);  // no orders of its own
    ASSERT_GT(Until(5.0f, [&] { return jeep->HasDriver(); }), 0.0f);
    bot->Goto({0, 0, 150});
    float fastest = 0.0f;
    const float stopped = Until(40.0f, [&] {
        fastest = std::max(fastest, Speed(jeep));
        return fastest > 8.0f && Speed(jeep) < 0.3f;
    });
    ASSERT_GT(fastest, 8.0f) << "up to speed on the way";
    ASSERT_GT(stopped, 0.0f) << "still rolling at " << jeep->transform().Position().z;
    const float past = jeep->transform().Position().z - 150.0f;
    EXPECT_LT(past, 4.0f) << "rolled on past the end of the path";
    EXPECT_GT(past, -16.0f) << "stopped short";
}

TEST_F(AiDrivingTest, AnAttackRunPointsTheNoseAtItsTargetWithinTheAttitudeLimit) {
    MakeGround();
    // Held level and still at 60 m: the input reads its attitude, not its motion.
    auto* heli = AddVehicle<Helicopter>("vehicles/Helicopter", {0, 60, 0});
    ASSERT_TRUE(heli);
    heli->rigidbody->isKinematic = true;
    AiActorController* pilot = Bot(0, {3, 0, 0});
    ASSERT_TRUE(pilot->actor->EnterSeat(heli->seats[0].Get()));
    Actor* enemy = AddBody(1, {0, 0, 50});
    Run(2.5f);  // past the take-off hold
    struct Case {
        const char* what;
        float below;  // degrees the target lies under the nose
        float pitch;  // the pitch input at level attitude: 0.1 × 2.5 per degree of the target pitch
    } cases[] = {
        {"a little below", 10.0f, 10.0f * 0.25f},
        {"far below: no steeper than 25°", 60.0f, 25.0f * 0.25f},
        {"above: no steeper than 25° up", -40.0f, -25.0f * 0.25f},
    };
    for (const Case& c : cases) {
        const Vec3 nose = heli->transform().Position();
        const float d = 40.0f;
        enemy->transform().SetPosition({0, 0, 0});
        const Vec3 centre = enemy->CenterPosition() - enemy->transform().Position();
        enemy->transform().SetPosition(
            Vec3(nose.x, nose.y - d * std::tan(c.below * math::DEG2RAD), nose.z + d) - centre);
        pilot->target = Ref<Actor>(enemy);
        pilot->helicopterAttackAction.Start();
        const Vec4 in = pilot->HelicopterInput();
        EXPECT_NEAR(in[3], c.pitch, 0.05f) << c.what;
    }
}

// A driver meets a mate on foot standing in the gateway of a wall across his
// road: he slows to a walking pace, too slow for a ram to hurt, rather than
// running him down, and drives on to his goal once the way is clear. An enemy
// in the same place is no reason to slow down.
TEST_F(AiDrivingTest, ADriverSlowsForAMateInHisRoadButNotForAnEnemy) {
    struct Case {
        int team;
        bool slows;
    } cases[] = {{0, true}, {1, false}};
    MakeGround();
    AddBlock({-27, 1.5f, 72}, {50, 3, 1});  // the gateway: x from −2 to 2
    AddBlock({27, 1.5f, 72}, {50, 3, 1});
    for (const Case& c : cases) {
        SpawnPoint* goal = AddSpawnPoint("Goal", {0, 0, 150}, 1);
        Car* jeep = AddVehicle<Car>("vehicles/Jeep", {0, 0.3f, 8});
        ASSERT_TRUE(jeep);
        AiActorController* bot = Bot(0, {0, 0, 0});
        Actor* walker = AddSoldier(c.team, {0, 0, 72});
        bot->squad->targetSpawnPoint = Ref<SpawnPoint>(goal);
        bot->squad->EnterVehicle(jeep);
        ASSERT_GT(Until(20.0f, [&] { return jeep->Driver() == bot->actor.Get(); }), 0.0f);
        // Fastest over the last 5 m before the mate's bumper-to-body gap closes.
        float fastestNear = 0.0f;
        Until(25.0f, [&] {
            const float gap = walker->Position().z - jeep->transform().Position().z - jeep->avoidanceSize.y;
            if (gap > 0.0f && gap < 5.0f)
                fastestNear = std::max(fastestNear, math::Length(jeep->rigidbody->velocity()));
            return false;
        });
        if (c.slows) {
            EXPECT_FALSE(walker->dead);
            EXPECT_FLOAT_EQ(walker->health, Actor::MAX_HEALTH) << "never struck";
            EXPECT_LT(fastestNear, Vehicle::RAM_MIN_SPEED);
            // The mate steps aside: the jeep goes on to its goal.
            walker->transform().SetPosition({12, 0, 66});
            if (Rigidbody* rb = walker->rigidbody.Get()) rb->SetPosition({12, 0, 66});
            EXPECT_GT(Until(30.0f,
                            [&] {
                                const Vec3 p = jeep->transform().Position();
                                return math::Distance(Vec3(p.x, 0, p.z), Vec3(0, 0, 150)) < 8.0f;
                            }),
                      0.0f);
        } else {
            EXPECT_GT(fastestNear, Vehicle::RAM_MIN_SPEED) << "drove on at the enemy";
        }
        for (Object* o : {&goal->object(), &jeep->object(), &bot->object(), &walker->object()}) Destroy(*o);
        Frames(2);
    }
}

TEST_F(AiDrivingTest, ABotBoardsABoatAtTheBankAndTakesItToTheLandingNearestItsGoal) {
    // A river along x with no ford: the goal on the far bank is only reached by water.
    RiverTerrain::Add(scene());
    WaterLevel::height = 0.0f;
    SpawnPoint* goal = AddSpawnPoint("Goal", {45, RiverTerrain::BANK_HEIGHT, 25}, 1);
    auto* boat = AddVehicle<Boat>("vehicles/PatrolBoat", {-40, 0.1f, -7.5f}, 90.0f);
    ASSERT_TRUE(boat);
    Run(3.0f);  // she settles where she floats
    AiActorController* bot = Bot(0, {-40, RiverTerrain::BANK_HEIGHT, -18});
    std::shared_ptr<Squad> squad = bot->squad;
    squad->targetSpawnPoint = Ref<SpawnPoint>(goal);
    squad->EnterVehicle(boat);
    ASSERT_GT(Until(20.0f, [&] { return boat->Driver() == bot->actor.Get(); }), 0.0f)
        << "walked down to the water's edge and climbed in";
    // The landing: the open water nearest the goal, a boat's radius off the far bank's wading edge.
    const Vec3 landing{45, 0, RiverTerrain::WADING_EDGE - NavMeshSettings{}.boatRadius};
    Vec3 last = boat->transform().Position();
    float driven = 0.0f, lowest = 1e9f;
    const float ashore = Until(60.0f, [&] {
        const Vec3 p = boat->transform().Position();
        driven += math::Distance(p * Actor::removeY, last * Actor::removeY);
        lowest = std::min(lowest, p.y);
        last = p;
        return !bot->actor->IsSeated();
    });
    ASSERT_GT(ashore, 0.0f) << "still aboard at " << last.x << ", " << last.z;
    EXPECT_LT(math::Distance(last * Actor::removeY, landing * Actor::removeY), 6.0f)
        << "put ashore at " << last.x << ", " << last.z;
    EXPECT_GT(driven, 80.0f);
    EXPECT_LT(driven, 110.0f) << "no detours";
    EXPECT_LT(ashore, 30.0f);
    EXPECT_GT(lowest, -0.2f) << "afloat all the way";
    EXPECT_FALSE(boat->stuck) << "a landing is no breakdown: the next squad may take her";
    EXPECT_TRUE(boat->AiShouldEnter());
    // Out of the boat he makes for the goal across the bank.
    ASSERT_GT(Until(30.0f,
                    [&] {
                        const Vec3 p = bot->actor->Position();
                        return p.z > RiverTerrain::WADING_EDGE + 5.0f && p.y > 2.0f;
                    }),
              0.0f)
        << "stranded at " << bot->actor->Position().z;
    EXPECT_LT(math::Distance(bot->lastGotoPoint, goal->transform().Position()), 8.0f);
}
