// On the real `valley`: a scripted soldier drives a jeep of the blue base 200 m
// over open country toward the windmill hill, then takes the gun and fires it. And a match started without
// vehicles writes no vehicle into its log.
#include <cstdio>
#include <fstream>

#include "GameTest.h"
#include "ScriptedBody.h"
#include "TempFolder.h"
#include "app/Program.h"
#include "match/ActorManager.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/Car.h"
#include "vehicles/MountedWeapon.h"
#include "vehicles/Seat.h"
#include "vehicles/VehicleSpawner.h"

namespace {
constexpr const char* BODY = "DriveBody";
constexpr float TARGET_DISTANCE = 200.0f;  // m

class ValleyDriveTest : public GameTest {
protected:
    ValleyDriveTest() { NavMesh::SetCacheFolder(cache_.path().string()); }
    ~ValleyDriveTest() override { NavMesh::SetCacheFolder(""); }
    TempFolder cache_{"valley-drive"};
};

// Steering toward the next corner of the path, slower in sharp turns (as a
// bot's driving input does, with the throttle eased for the bends).
Vec2 Steer(const Transform& car, const Vec3& corner) {
    Vec3 d = car.InverseTransformDirection(corner - car.Position());
    d.y = 0;
    d = math::Normalized(d);
    return {math::Clamp(2.0f * d.x, -1.0f, 1.0f), math::Clamp(0.35f + 0.55f * d.z, 0.2f, 0.9f)};
}
}  // namespace

TEST_F(ValleyDriveTest, AScriptedSoldierDrivesAJeepTwoHundredMetresAndFiresItsGun) {
    TypeRegistry::Register<ScriptedBrain>();
    std::string error;
    ASSERT_TRUE(AddScriptedBodyTemplate(engine, BODY, error)) << error;
    LoadScene("valley");
    Frames(30);
    ActorManager::instance->CancelInvoke("SpawnWave");  // the road to ourselves: no bots
    Car* jeep = nullptr;
    for (const Ref<Vehicle>& v : ActorManager::instance->vehicles)
        if (v->spawner && v->spawner->object().name == "car_5") jeep = dynamic_cast<Car*>(v.Get());
    ASSERT_TRUE(jeep);

    Object& o = scene().Instantiate(*engine.templates.Get(BODY));
    Actor* soldier = o.GetComponent<Actor>();
    soldier->aiControlled = true;
    soldier->SetTeam(0);
    Frames(1);
    soldier->SpawnAt(jeep->transform().Position() + Vec3(-3, 0, 0));
    ASSERT_TRUE(soldier->EnterSeat(jeep->seats[0].Get()));
    auto* brain = dynamic_cast<ScriptedBrain*>(soldier->controller.Get());

    // Out of the camp westward, then north over the fields (checked clear of
    // buildings, fences and trees).
    NavPath path;
    path.corners = {jeep->transform().Position(), {-38, 10, -231}, {-86, 10, -104}, {-50, 10, -100}};
    size_t next = 1;
    float driven = 0, top = 0, seconds = 0;
    Vec3 last = jeep->transform().Position();
    const Vec3 start = last;
    while (driven < TARGET_DISTANCE && seconds < 60.0f && next < path.corners.size()) {
        const Vec3 corner = path.corners[next];
        if (math::Distance(corner * Vec3(1, 0, 1), jeep->transform().Position() * Vec3(1, 0, 1)) < 5.0f) {
            ++next;
            continue;
        }
        brain->carInput = Steer(jeep->transform(), corner);
        Frames(1);
        seconds += 1.0f / 60.0f;
        driven += math::Distance(jeep->transform().Position(), last);
        last = jeep->transform().Position();
        top = std::max(top, math::Length(jeep->Velocity()));
    }
    brain->carInput = {0, -1};
    Frames(90);
    brain->carInput = {0, 0};
    EXPECT_GE(driven, TARGET_DISTANCE)
        << "stopped after " << seconds << " s at corner " << next << " of " << path.corners.size();
    EXPECT_FALSE(jeep->burning || jeep->dead) << "no crash wrecked it on the way";

    // Over to the gun, and a burst toward the bridge.
    soldier->SwitchSeat(1);
    ASSERT_EQ(soldier->seat.Get(), jeep->seats[1].Get());
    auto* gun = jeep->seats[1]->weapon.Get();
    ASSERT_EQ(soldier->activeWeapon.Get(), gun);
    const int loaded = gun->ammo;
    brain->facing = math::Normalized(Vec3(0.3f, 0.05f, 1.0f));
    Frames(60);  // the gun comes round and is drawn
    brain->fire = true;
    Frames(90);
    brain->fire = false;
    const int fired = gun->shotsFired;
    EXPECT_GE(fired, 10);
    EXPECT_EQ(gun->ammo, loaded - fired);
    std::printf(
        "[ figures  ] drove %.1f m (%.1f m from the start) in %.1f s, top speed %.1f m/s; fired %d rounds\n",
        driven, math::Distance(start, jeep->transform().Position()), seconds, top, fired);
    RecordProperty("driven_m", std::to_string(driven));
    RecordProperty("rounds", fired);
}

TEST_F(ValleyDriveTest, NoVehiclesMeansNoVehicleInTheLog) {
    TempFolder folder("no-vehicles");
    for (bool vehicles : {true, false}) {
        const std::string log = folder / (vehicles ? "with.jsonl" : "without.jsonl");
        std::vector<std::string> args = {"--headless", "--level", "valley",       "--seconds",      "3",
                                         "--events",   log,       "--config-dir", folder / "config"};
        if (!vehicles) args.push_back("--no-vehicles");
        ASSERT_EQ(Program::Run(args), 0);
        std::ifstream in(log);
        std::string line;
        int spawns = 0;
        while (std::getline(in, line)) spawns += line.find("\"ev\":\"vehicle_spawn\"") != std::string::npos;
        if (vehicles)
            EXPECT_GT(spawns, 0);
        else
            EXPECT_EQ(spawns, 0);
    }
}
