// The vehicles as a player sees them on `valley`: standing at their spawners,
// driven (wheels steered, tracks running, the boat under way), the turret
// turned, burning and wrecked. Every picture must show its vehicle where it
// stands: drawn with and without it, the two differ across its outline.
// FRONTLINE_VEHICLE_SHOTS=DIR keeps the pictures there for looking at.
#include "LookTest.h"
#include "ScriptedBody.h"
#include "ai/AiActorController.h"
#include "ai/Squad.h"
#include "environment/UvOffset.h"
#include "match/ActorManager.h"
#include "match/SpawnPoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "player/FpsActorController.h"
#include "vehicles/Boat.h"
#include "vehicles/Car.h"
#include "vehicles/Helicopter.h"
#include "vehicles/MountedWeapon.h"
#include "vehicles/Seat.h"
#include "vehicles/Tank.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleSpawner.h"

namespace {

constexpr const char* BODY = "LookBody";

class VehicleLookTest : public LookTest {
protected:
    VehicleLookTest() : LookTest("vehicle-look", "FRONTLINE_VEHICLE_SHOTS") {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LookTest::SetUp());
        TypeRegistry::Register<ScriptedBrain>();
        std::string error;
        ASSERT_TRUE(AddScriptedBodyTemplate(engine, BODY, error)) << error;
        LoadScene("valley");
        Frames(60);  // the spawners make their vehicles; they settle on their wheels and on the river
        UseLookCamera();
    }

    Vehicle* FromSpawner(const std::string& name) {
        for (const Ref<Vehicle>& v : ActorManager::instance->vehicles)
            if (v && v->spawner && v->spawner->object().name == name) return v.Get();
        ADD_FAILURE() << "no vehicle from " << name;
        return nullptr;
    }
    Actor* Board(Vehicle* v, int seat) {
        Object& o = scene().Instantiate(*engine.templates.Get(BODY));
        auto* a = o.GetComponent<Actor>();
        a->aiControlled = true;
        a->SetTeam(0);
        Frames(1);
        a->SpawnAt(v->transform().Position() + Vec3(0, 0, -8));
        EXPECT_TRUE(a->EnterSeat(v->seats[static_cast<size_t>(seat)].Get()));
        return a;
    }
    static void Place(Vehicle* v, const Vec3& at, float yaw) {
        v->rigidbody->SetPosition(at);
        v->rigidbody->SetRotation(math::Euler(0, yaw, 0));
        v->rigidbody->SetVelocity(Vec3(0.0f));
    }
    static ScriptedBrain* Brain(Actor* a) { return dynamic_cast<ScriptedBrain*>(a->controller.Get()); }
    // The camera `back` m behind and `side` m right of the vehicle (in its frame), `up` m high, looking at
    // it.
    void View(Vehicle* v, float side, float up, float back, float lookHeight = 1.0f) {
        const Transform& t = v->transform();
        const Vec3 target = t.Position() + Vec3(0, lookHeight, 0);
        const Vec3 flatForward = math::Normalized(Vec3(t.Forward().x, 0, t.Forward().z));
        const Vec3 flatRight = math::Cross(math::UP, flatForward);
        const Vec3 eye = t.Position() + flatRight * side + math::UP * up - flatForward * back;
        camera->transform().SetPositionAndRotation(eye, math::LookRotation(target - eye));
    }
    // Draws the view, keeps it as `name`.png when asked, and checks the vehicle
    // is in it: hiding its renderers changes a good part of the picture.
    void Shot(const std::string& name, Vehicle* v) {
        ASSERT_TRUE(v);
        // Bodies the camera did not see hold their last pose: a frame in view poses them.
        Frames(2);
        const std::vector<uint8_t> with = Draw();
        Keep(name, with);
        std::vector<MeshRenderer*> shown;
        for (MeshRenderer* r : v->object().GetComponentsInChildren<MeshRenderer>())
            if (r->Enabled()) {
                r->SetEnabled(false);
                shown.push_back(r);
            }
        const std::vector<uint8_t> without = Draw();
        for (MeshRenderer* r : shown) r->SetEnabled(true);
        size_t changed = 0;
        for (size_t i = 0; i + 3 < with.size() && i < without.size(); i += 4) {
            const int d = std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                          std::abs(with[i + 2] - without[i + 2]);
            if (d > 30) ++changed;
        }
        const size_t pixels = with.size() / 4;
        EXPECT_GT(changed, pixels / 50) << name << ": the vehicle hardly shows";
    }
};

}  // namespace

TEST_F(VehicleLookTest, StandingDrivenBurningAndWrecked) {
    Car* jeep = dynamic_cast<Car*>(FromSpawner("car_1"));
    Car* jeep2 = dynamic_cast<Car*>(FromSpawner("car_5"));
    Tank* tank = dynamic_cast<Tank*>(FromSpawner("tank_1"));
    Boat* boat = dynamic_cast<Boat*>(FromSpawner("boat_1"));
    ASSERT_TRUE(jeep && jeep2 && tank && boat);

    // Standing where they were made.
    camera->transform().SetPositionAndRotation({-2.0f, 13.0f, -249.0f},
                                               math::LookRotation({0.0f, -0.2f, 1.0f}));
    Shot("base_standing", tank);
    View(jeep, 4.5f, 2.2f, -5.0f);
    Shot("jeep_standing", jeep);
    View(tank, -7.0f, 3.5f, -7.0f);
    Shot("tank_standing", tank);
    View(boat, 7.0f, 3.5f, -6.0f, 0.5f);
    Shot("boat_standing", boat);

    // Driven on the open ground behind the camp: the jeep turning with its
    // gunner aiming off to the right, the tank under way with its turret
    // turned left, the boat making way.
    Place(jeep, {-20.0f, 10.3f, -241.0f}, 90.0f);
    Place(tank, {20.0f, 10.3f, -243.0f}, -90.0f);
    Actor* jeepDriver = Board(jeep, 0);
    Actor* jeepGunner = Board(jeep, 1);
    Actor* tankDriver = Board(tank, 0);
    Actor* tankGunner = Board(tank, 1);
    Actor* helm = Board(boat, 0);
    Board(boat, 1);
    Brain(jeepDriver)->carInput = {0.6f, 0.7f};
    Brain(jeepGunner)->facing = math::Normalized(Vec3(1, 0.1f, 0.6f));
    Brain(tankDriver)->carInput = {0.0f, 0.8f};
    Brain(tankGunner)->facing = math::Normalized(Vec3(-1, 0.05f, 0.4f));
    Brain(helm)->carInput = {0.25f, 1.0f};
    Frames(140);
    // Under way the jeep's wheels spin and the tank's tracks run.
    const Quat wheelBefore = jeep->wheels[2].collider->transform().Child(0).Rotation();
    const float trackBefore = tank->trackOffsetLeft->Offset().x;
    Frames(10);
    EXPECT_GT(math::Angle(wheelBefore, jeep->wheels[2].collider->transform().Child(0).Rotation()), 20.0f);
    EXPECT_GT(std::fabs(tank->trackOffsetLeft->Offset().x - trackBefore), 0.5f);
    View(jeep, 5.0f, 2.4f, -5.5f);
    Shot("jeep_driving", jeep);
    View(jeep, 1.5f, 1.2f, -4.0f, 0.4f);
    Shot("jeep_steered_front", jeep);
    EXPECT_GT(math::Length(jeep->Velocity()), 3.0f);
    EXPECT_NEAR(jeep->steerAngle, 0.6f * jeep->maxSteer, 0.5f);
    Brain(jeepGunner)->fire = true;
    Frames(4);
    View(jeep, -5.0f, 2.6f, 5.5f);
    Shot("jeep_gunner_firing", jeep);
    Brain(jeepGunner)->fire = false;
    View(tank, 8.0f, 3.0f, -3.0f);
    Shot("tank_driving_turret_turned", tank);
    EXPECT_GT(math::Length(tank->Velocity()), 2.0f);
    // Both guns have come round to where their gunners look.
    for (auto [gunner, v] : {std::pair{jeepGunner, static_cast<Vehicle*>(jeep)}, {tankGunner, tank}}) {
        const Vec3 facing = math::Normalized(Brain(gunner)->facing * Vec3(1, 0, 1));
        const Vec3 muzzle = v->seats[1]->weapon->configuration.muzzle->transform().Forward();
        EXPECT_GT(math::Dot(math::Normalized(muzzle * Vec3(1, 0, 1)), facing), 0.97f) << v->Kind();
    }
    View(boat, 6.0f, 3.0f, -9.0f, 0.5f);
    Shot("boat_riding", boat);
    EXPECT_GT(math::Length(boat->Velocity()), 3.0f);

    // Burning, then wrecked: the tank's tower blown off, the jeep burnt out, the boat gone down.
    Brain(tankDriver)->carInput = {0, 0};
    Brain(jeepDriver)->carInput = {0, 0};
    tank->Damage(tank->maxHealth, "test");
    jeep2->Damage(jeep2->maxHealth, "test");
    boat->Damage(boat->maxHealth, "test");
    Frames(90);
    View(jeep2, -5.0f, 2.4f, 4.5f);
    Shot("jeep_burning", jeep2);
    View(tank, -8.0f, 3.5f, -6.0f);
    Shot("tank_burning", tank);
    Frames(60 * 10);
    View(jeep2, -5.0f, 2.4f, 4.5f, 0.5f);
    Shot("jeep_wrecked", jeep2);
    View(tank, -9.0f, 4.0f, -7.0f);
    Shot("tank_wrecked", tank);
    EXPECT_TRUE(tank->dead && jeep2->dead && boat->dead);
    View(boat, 7.0f, 3.0f, -6.0f, -1.0f);
    Shot("boat_sinking", boat);
    EXPECT_LT(boat->transform().Position().y, 1.0f) << "a wreck no longer floats";
}

TEST_F(VehicleLookTest, TheHelicopterOnItsPadAndInFlight) {
    auto* heli = dynamic_cast<Helicopter*>(FromSpawner("helicopter_1"));
    ASSERT_TRUE(heli);
    View(heli, 9.0f, 4.0f, -9.0f, 1.5f);
    Shot("helicopter_standing", heli);
    EXPECT_FALSE(heli->isAirborne);
    // Lifting off with a door gunner aboard: the rotor spins up and blurs.
    Actor* pilot = Board(heli, 0);
    Actor* gunner = Board(heli, 1);
    Brain(gunner)->facing = math::Normalized(Vec3(-1, -0.3f, 0.2f));
    Frames(60 * 4);
    EXPECT_TRUE(heli->blurredRotor->Enabled());
    EXPECT_FALSE(heli->solidRotor->Enabled());
    Brain(pilot)->helicopterInput = {0, 1, 0, 0};
    Frames(60 * 3);
    EXPECT_TRUE(heli->isAirborne);
    EXPECT_GT(heli->transform().Position().y, 20.0f);
    // Nose down into forward flight, the collective eased off.
    Brain(pilot)->helicopterInput = {0.2f, 0.2f, 0, 0.6f};
    Frames(40);
    Brain(pilot)->helicopterInput = {0, 0.25f, 0, 0};
    Frames(60);
    View(heli, 10.0f, 2.0f, 12.0f, 1.5f);
    Shot("helicopter_flying", heli);
    View(heli, -14.0f, -4.0f, -6.0f, 1.5f);
    Shot("helicopter_flying_below", heli);
    // From the pilot's seat, with the flight guides the player sees there.
    Object* guides = heli->seats[0]->hud.Get();
    ASSERT_TRUE(guides);
    guides->SetActive(true);
    Frames(2);
    const Transform& seat = heli->seats[0]->transform();
    // Where the player's eye sits in a seat.
    const Vec3 eye(0, FpsActorController::SEAT_CAMERA_OFFSET_UP,
                   FpsActorController::SEAT_CAMERA_OFFSET_FORWARD);
    camera->transform().SetPositionAndRotation(seat.TransformPoint(eye), heli->transform().Rotation());
    camera->nearClipPlane = 0.05f;
    Frames(1);
    Keep("helicopter_cockpit", Draw());
}

TEST_F(VehicleLookTest, BotsDriveAJeepATankAndABoatOffToTheFront) {
    // Squads of the game's bots, each told to take one vehicle of the blue side;
    // their orders then send it to the front.
    struct Case {
        const char* spawner;
        int crew;
        const char* shot;
        Vec3 view;  // side, up, back
    } cases[] = {{"car_1", 3, "bots_driving", {5.0f, 2.6f, 7.0f}},
                 {"tank_1", 2, "bots_driving_tank", {7.0f, 3.5f, 10.0f}},
                 {"boat_1", 3, "bots_driving_boat", {6.0f, 3.5f, 11.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spawner);
        Vehicle* v = FromSpawner(c.spawner);
        ASSERT_TRUE(v);
        std::vector<AiActorController*> bots;
        for (int i = 0; i < c.crew; ++i) {
            Object& o = scene().Instantiate(*engine.templates.Get("Soldier"));
            auto* a = o.GetComponent<Actor>();
            a->SetTeam(0);
            Frames(1);
            a->SpawnAt(v->transform().Position() + Vec3(-4.0f + 3.0f * i, 0, -6));
            bots.push_back(o.GetComponent<AiActorController>());
        }
        std::shared_ptr<Squad> squad = Squad::Create(bots, 0.0f);
        // Bound for the nearest point when it is worth taking, as a squad that
        // boards in battle is: it gets in first and goes there after.
        if (SpawnPoint* sp = squad->ClosestSpawnPoint(); squad->ShouldGotoSpawnPoint(sp))
            squad->targetSpawnPoint = Ref<SpawnPoint>(sp);
        squad->EnterVehicle(v);
        const Vec3 start = v->transform().Position();
        // Until it is well under way (a boat soon reaches its landing and puts the squad ashore).
        for (int i = 0; i < 14 && (i < 8 || math::Distance(v->transform().Position(), start) < 25.0f); ++i)
            Frames(60);
        EXPECT_TRUE(v->HasDriver());
        EXPECT_TRUE(squad->AllSeated());
        EXPECT_GT(math::Distance(v->transform().Position(), start), 15.0f) << "under way";
        View(v, c.view.x, c.view.y, c.view.z);
        Shot(c.shot, v);
    }
}
