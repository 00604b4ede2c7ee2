// Vehicle spawners: the first vehicle when the level starts, replacements by
// their rule, the wait while something stands on the spot, and nothing at all
// in a match without vehicles.
#include "VehicleFixture.h"
#include "vehicles/VehicleSpawner.h"

namespace {
class VehicleSpawnerTest : public VehicleFixture {
protected:
    VehicleSpawnerTest() {
        MakeGround();
        // A small car: a body box on layer 12 and a driver's seat.
        auto proto = std::make_unique<Prototype>();
        Object& root = proto->Create("TestCar");
        root.SetLayer(Vehicle::LAYER);
        root.AddComponent<Rigidbody>()->mass = 800.0f;
        Object& shape = proto->Create("Shape", &root);
        shape.SetLayer(Vehicle::LAYER);
        shape.transform().SetLocalPosition({0, 0.5f, 0});
        shape.AddComponent<BoxCollider>()->SetSize({1.6f, 1.0f, 3.0f});
        Object& seatObject = proto->Create("Seat", &root);
        auto* seat = seatObject.AddComponent<Seat>();
        seat->type = Seat::SeatType::Driver;
        seat->exitOffset = {-2, -1, 0};
        auto* v = root.AddComponent<Vehicle>();
        v->seats = {Ref<Seat>(seat)};
        v->avoidanceSize = {1.2f, 1.6f};  // a spawn area 2 m round
        engine.templates.Add("TestCar", std::move(proto));
    }
    VehicleSpawner* AddSpawner(VehicleSpawner::RespawnType rule, const Vec3& at = {0, 0.05f, 0}) {
        Object& o = scene().CreateObject("spot");
        o.transform().SetPosition(at);
        o.SetActive(false);  // set up as a level file would, before it wakes
        auto* s = o.AddComponent<VehicleSpawner>();
        s->vehicleTemplate = TemplateRef{"TestCar"};
        s->respawnType = rule;
        o.SetActive(true);
        return s;
    }
    int Made(VehicleSpawner* s) const { return s->spawned; }
    // Kills the spawner's newest vehicle now.
    static void Kill(VehicleSpawner* s) {
        Vehicle* v = s->lastSpawnedVehicle.Get();
        v->Damage(v->maxHealth, "hit");
        v->Die();
    }
    // Drives the newest vehicle off the spot (a soldier gets in, it is moved 20 m).
    Actor* DriveAway(VehicleSpawner* s) {
        Vehicle* v = s->lastSpawnedVehicle.Get();
        Actor* a = AddBody(0, v->transform().Position() + Vec3(-3, 0, 0));
        EXPECT_TRUE(a->EnterSeat(v->seats[0].Get()));
        v->rigidbody->SetPosition(v->transform().Position() + Vec3(0, 0, 20));
        return a;
    }
};
}  // namespace

TEST_F(VehicleSpawnerTest, EachRuleReplacesItsVehicleWhenItSays) {
    using R = VehicleSpawner::RespawnType;
    VehicleSpawner* destroyed = AddSpawner(R::AfterDestroyed, {-20, 0.05f, 0});
    VehicleSpawner* moved = AddSpawner(R::AfterMoved, {0, 0.05f, 0});
    VehicleSpawner* never = AddSpawner(R::Never, {20, 0.05f, 0});
    Frames(1);
    for (VehicleSpawner* s : {destroyed, moved, never}) ASSERT_EQ(Made(s), 1) << "one at the start";
    EXPECT_NEAR(destroyed->collisionCheckRadius, 2.0f, 1e-4f);

    // Destroyed: each one is replaced 16 s later. Its wreck, gone at 15 s, is
    // no obstacle; for the driven-away rule a wreck nobody drove is replaced too.
    Kill(destroyed);
    Kill(moved);
    Kill(never);
    const float died = Time::time;
    RunUntil(died + 15.9f);
    for (VehicleSpawner* s : {destroyed, moved, never}) EXPECT_EQ(Made(s), 1);
    RunUntil(died + 16.1f);
    EXPECT_EQ(Made(destroyed), 2);
    EXPECT_EQ(Made(moved), 2);
    EXPECT_EQ(Made(never), 1) << "never means never";

    // Driven away: the first driver's entry starts the countdown; once that
    // vehicle dies it is not replaced a second time.
    DriveAway(moved);
    DriveAway(destroyed);
    const float drove = Time::time;
    RunUntil(drove + 16.1f);
    EXPECT_EQ(Made(moved), 3) << "replaced 16 s after it was first driven";
    EXPECT_EQ(Made(destroyed), 2) << "driving away does not count for this rule";
    Vehicle* driven = nullptr;
    for (const Ref<Vehicle>& v : registry->vehicles)
        if (v->spawner == moved && v != moved->lastSpawnedVehicle) driven = v.Get();
    ASSERT_TRUE(driven);
    driven->Damage(driven->maxHealth, "hit");
    driven->Die();
    RunUntil(Time::time + 20.0f);
    EXPECT_EQ(Made(moved), 3) << "its replacement came when it was first driven";

    // The log names every vehicle made, with its spawner.
    std::vector<EventLogReader::Event> spawns = Events("vehicle_spawn");
    ASSERT_EQ(spawns.size(), 3u + 2u + 1u);
    EXPECT_EQ(spawns[0]["kind"], "Vehicle");
    EXPECT_EQ(spawns[0]["template"], "TestCar");
    EXPECT_EQ(spawns[0]["spawner"], "spot");
}

TEST_F(VehicleSpawnerTest, AnythingOnTheSpotDelaysTheSpawnInSecondSteps) {
    using R = VehicleSpawner::RespawnType;
    VehicleSpawner* s = AddSpawner(R::AfterMoved);
    Frames(1);
    ASSERT_EQ(Made(s), 1);
    // The first car, driven off but parked again on the spot, holds the replacement back.
    Actor* driver = DriveAway(s);
    Vehicle* first = s->lastSpawnedVehicle.Get();
    const float drove = Time::time;
    first->rigidbody->SetPosition({0.5f, 0.05f, 0});
    RunUntil(drove + 20.0f);
    EXPECT_EQ(Made(s), 1) << "a live vehicle on the spot blocks it";
    // It leaves; a soldier steps onto the spot: still blocked, tried again every second.
    first->rigidbody->SetPosition({0, 0.05f, 30});
    driver->LeaveSeat();
    Actor* standing = AddBody(1, {0.5f, 0, 0.5f});
    RunUntil(Time::time + 3.0f);
    EXPECT_EQ(Made(s), 1);
    const float left = Time::time;
    Destroy(standing->object());
    RunUntil(left + 1.05f);
    EXPECT_EQ(Made(s), 2) << "made at the next check after the spot cleared";
}

TEST_F(VehicleSpawnerTest, AMatchWithoutVehiclesSpawnsNone) {
    gm->noVehicles = true;
    VehicleSpawner* s = AddSpawner(VehicleSpawner::RespawnType::AfterDestroyed);
    Frames(1);
    s->StartSpawnCountdown();
    RunUntil(Time::time + 20.0f);
    EXPECT_EQ(Made(s), 0);
    EXPECT_TRUE(Events("vehicle_spawn").empty());
}
