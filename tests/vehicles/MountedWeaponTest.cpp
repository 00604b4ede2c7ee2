// Mounted weapons: their own ammunition, always along the muzzle, the turning
// parts of turrets, tubes in turn, and the tank gun on its joints.
#include "VehicleFixture.h"
#include "platform/input/Input.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "vehicles/AlternatingMountedWeapon.h"
#include "vehicles/Car.h"
#include "vehicles/CarHorn.h"
#include "vehicles/MountedCameraWeapon.h"
#include "vehicles/MountedTurret.h"
#include "vehicles/Tank.h"
#include "vehicles/TankTurret.h"
#include "weapons/Projectile.h"

namespace {
// Builds a gunner, seat and weapon in code, runs simulated time and reads back ammunition, joint
// targets and projectiles. The constructor lays the ground and registers the round under the name
// that Gun() gives each weapon, so it must run before a shot. Gun() returns the weapon with its
// gunner already seated, and the tests then steer him through his scripted brain or call the
// weapon directly. The horn and the tank gun are tested on vehicle templates instead.
class MountedWeaponTest : public VehicleFixture {
protected:
    MountedWeaponTest() {
        MakeGround();
        // A bullet that flies straight and harms nobody.
        auto proto = std::make_unique<Prototype>();
        auto* p = proto->Create("Round").AddComponent<Projectile>();
        p->configuration.speed = 400.0f;
        p->configuration.damage = 0.0f;
        engine.templates.Add("TestRound", std::move(proto));
    }
    // A gunner's seat with a weapon of type W on a box vehicle, and a soldier in it.
    template <class W>
    W* Gun(Actor*& gunner, int spare, int magazine) {
        // Seat 0 is the driver's, so the weapon goes on seat 1. Weapon and muzzle are children of
        // the seat and move with the vehicle.
        Vehicle* v = AddBoxVehicle({0, 0, 0}, 2);
        Seat* seat = v->seats[1].Get();
        seat->type = Seat::SeatType::Gunner;
        Object& o = scene().CreateObject("Gun", &seat->object());
        Object& muzzle = scene().CreateObject("Muzzle", &o);
        muzzle.transform().SetLocalPosition({0, 0, 1});
        W* w = o.AddComponent<W>();
        w->configuration.spareAmmo = spare;
        w->configuration.ammo = magazine;
        w->configuration.reloadTime = 0.5f;
        w->configuration.unholsterTime = 0.1f;
        w->configuration.cooldown = 0.05f;
        w->configuration.muzzle = Ref<Object>(muzzle);
        w->configuration.projectileTemplate = TemplateRef{"TestRound"};
        w->spareAmmo = spare;  // as when created with this configuration
        seat->weapon = Ref<MountedWeapon>(w);
        gunner = AddBody(0, {3, 0, 0});
        // A marker value: a reload that drew on the soldier's own pool would change 77.
        gunner->spareAmmo[0] = 77;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return the weapon.
        EXPECT_TRUE(gunner->EnterSeat(seat));
        return w;
    }
};
}  // namespace

TEST_F(MountedWeaponTest, ItReloadsFromItsOwnSpareAmmunition) {
    // With a 30-round magazine, 100 spare leaves 70 and unlimited stays unlimited. With only 10
    // spare the magazine gets those 10 and nothing is left.
    struct Case {
        int spare, spareAfter;
    } cases[] = {{100, 70}, {Weapon::UNLIMITED_SPARE_AMMO, Weapon::UNLIMITED_SPARE_AMMO}, {10, 0}};
    for (const Case& c : cases) {
        Actor* gunner = nullptr;
        auto* w = Gun<MountedWeapon>(gunner, c.spare, 30);
        Frames(1);
        w->ammo = 0;
        RunUntil(Time::time + 0.2f);  // drawn
        w->Reload(false);
        // Longer than the 0.5 s reload, so the rounds have moved by the time they are counted.
        RunUntil(Time::time + 0.6f);
        EXPECT_EQ(w->spareAmmo, c.spareAfter) << c.spare;
        EXPECT_EQ(w->ammo, c.spare == 10 ? 10 : 30) << c.spare;
        EXPECT_EQ(w->GetSpareAmmo(), c.spareAfter);
        EXPECT_EQ(gunner->spareAmmo[0], 77) << "the gunner's own ammunition is not touched";
        gunner->LeaveSeat();
    }
}

TEST_F(MountedWeaponTest, ItFiresAlongItsMuzzleAndTakenUpEmptyReloadsAtOnce) {
    Actor* gunner = nullptr;
    auto* w = Gun<MountedWeapon>(gunner, 50, 5);
    w->configuration.forceAutoReload = true;
    // Gun() has already seated him, so he must get out before the weapon can be taken up empty.
    gunner->LeaveSeat();
    w->ammo = 0;
    // Getting back in is refused for a second after leaving a seat.
    RunUntil(Time::time + 1.1f);
    ASSERT_TRUE(gunner->EnterSeat(w->object().transform().Parent()->object().GetComponent<Seat>()));
    // No frame has run since EnterSeat, so the reload must have begun within that call and not
    // waited for the 0.1 s draw.
    EXPECT_TRUE(w->reloading) << "not yet drawn, it reloads already";
    RunUntil(Time::time + 0.6f);
    EXPECT_EQ(w->ammo, 5);
    // The gunner looks up and left; the shots leave along the muzzle all the same.
    Brain(gunner)->facing = math::Normalized(Vec3(-1, 1, 0));
    Brain(gunner)->fire = true;
    Frames(3);
    Brain(gunner)->fire = false;
    EXPECT_GT(w->shotsFired, 0);
    // Without this flag the loop would pass even if no projectile existed.
    bool seen = false;
    for (Projectile* p : scene().FindObjectsOfType<Projectile>()) {
        seen = true;
        // A dot product of 0.999 allows about 2.6 degrees between the shot and the muzzle.
        EXPECT_GT(math::Dot(p->transform().Forward(), w->configuration.muzzle->transform().Forward()),
                  0.999f);
    }
    EXPECT_TRUE(seen);
    // A mounted weapon is neither hidden nor put away with its user.
    gunner->LeaveSeat();
    EXPECT_TRUE(w->object().ActiveSelf());
    EXPECT_FALSE(w->unholstered);
}

TEST_F(MountedWeaponTest, TurretInputIsCappedAndElevationStaysInItsRange) {
    Actor* gunner = nullptr;
    auto* w = Gun<MountedTurret>(gunner, 100, 30);
    // The turret hangs under the tower: the tower turns about its local z, the turret tilts about
    // its local x, and each is checked on its own axis.
    Object& tower = scene().CreateObject("Tower", &w->object());
    Object& turret = scene().CreateObject("Turret", &tower);
    w->towerTransform = Ref<Object>(tower);
    w->turretTransform = Ref<Object>(turret);
    // The input is 50 long and is cut to 10 with its direction kept: 30 * 10 / 50 = 6 and 40 * 10
    // / 50 = 8. Upward input lowers the x angle, hence -8 below.
    w->Turn({30, 40});
    EXPECT_NEAR(tower.transform().LocalEulerAngles().z, 6.0f, 1e-3f) << "(30, 40) scaled to (6, 8)";
    // DeltaAngle gives a signed angle, so 352 and -8 compare as the same tilt.
    EXPECT_NEAR(math::DeltaAngle(0, turret.transform().LocalEulerAngles().x), -8.0f, 1e-3f);
    // Twenty steps of 10 ask for 200 degrees, far more than the range, so the result shows the
    // clamp and not the sum.
    for (int i = 0; i < 20; ++i) w->Turn({0, 10});
    EXPECT_NEAR(math::DeltaAngle(0, turret.transform().LocalEulerAngles().x), MountedTurret::MIN_ELEVATION,
                1e-3f);
    for (int i = 0; i < 20; ++i) w->Turn({0, -10});
    EXPECT_NEAR(math::DeltaAngle(0, turret.transform().LocalEulerAngles().x), MountedTurret::MAX_ELEVATION,
                1e-3f);
    // A bot turns it by its facing in the muzzle's frame; nobody turns it idle.
    Brain(gunner)->facing = w->configuration.muzzle->transform().Right();
    // The muzzle's own right is x = 1 in its frame, so the input equals the gain itself.
    EXPECT_NEAR(w->GetInput().x, MountedTurret::AI_INPUT_GAIN, 1e-3f);
    gunner->LeaveSeat();
    EXPECT_EQ(w->GetInput(), Vec2(0.0f));
}

TEST_F(MountedWeaponTest, ARocketPodFiresFromItsTubesInTurn) {
    Actor* gunner = nullptr;
    auto* pod = Gun<AlternatingMountedWeapon>(gunner, -2, 100);
    for (int i = 0; i < 4; ++i) {
        Object& tube = scene().CreateObject("Tube" + std::to_string(i), &pod->object());
        // The tubes sit at x = -0.3, -0.1, 0.1 and 0.3, far enough apart for the 1e-4 tolerance to
        // tell them apart.
        tube.transform().SetLocalPosition({-0.3f + 0.2f * i, 0, 1});
        pod->muzzles.emplace_back(&tube);
    }
    Frames(1);
    // Five shots from four tubes, so the last one must come from tube 0 again.
    for (int shot = 0; shot < 5; ++shot) {
        // Read before the shot, since the next pass expects the following tube once a projectile
        // has been spawned.
        const Vec3 next = pod->MuzzlePosition();
        EXPECT_LT(math::Distance(next, pod->muzzles[static_cast<size_t>(shot % 4)]->transform().Position()),
                  1e-4f);
        Projectile* p = pod->SpawnProjectile(pod->transform().Forward());
        ASSERT_TRUE(p);
        EXPECT_LT(math::Distance(p->transform().Position(), next), 1e-4f) << shot;
        EXPECT_EQ(p->source.Get(), gunner);
    }
}

TEST_F(MountedWeaponTest, ACameraGunFollowsItsUsersLookWithinItsPitch) {
    Actor* gunner = nullptr;
    auto* w = Gun<MountedCameraWeapon>(gunner, 100, 30);
    // This look is about 63 degrees below the horizon, and the gun is expected to stop at
    // maxPitch.
    Brain(gunner)->facing = math::Normalized(Vec3(1, -2, 0));  // steeply down to the right
    Frames(1);
    EXPECT_NEAR(math::DeltaAngle(0, w->transform().LocalEulerAngles().x), w->maxPitch, 0.5f);
    // Dividing by the horizontal length takes the pitch out: the heading must point fully along +x
    // although the tilt was limited.
    EXPECT_NEAR(
        w->transform().Forward().x / std::hypot(w->transform().Forward().x, w->transform().Forward().z), 1.0f,
        1e-3f);
    EXPECT_NEAR(w->transform().EulerAngles().z, 0.0f, 1e-3f) << "no roll";
}

TEST_F(MountedWeaponTest, TheHornSoundsAndHighlightsWithoutAShot) {
    Car* car = AddVehicle<Car>("vehicles/Jeep", {0, 0.3f, 0});
    ASSERT_TRUE(car);
    // The horn is the weapon of the driver's seat, so the driver's ordinary fire input reaches it.
    auto* horn = dynamic_cast<CarHorn*>(car->seats[0]->weapon.Get());
    ASSERT_TRUE(horn);
    Actor* driver = AddBody(0, {-3, 0, 0});
    ASSERT_TRUE(driver->EnterSeat(car->seats[0].Get()));
    RunUntil(Time::time + 0.3f);
    EXPECT_FALSE(driver->IsHighlighted());
    Brain(driver)->fire = true;
    Frames(2);
    // The trigger is held for two frames but counts as one sounding.
    EXPECT_EQ(horn->shotsFired, 1);
    EXPECT_TRUE(driver->IsHighlighted());
    EXPECT_TRUE(scene().FindObjectsOfType<Projectile>().empty());
}

TEST_F(MountedWeaponTest, TheTankGunTurnsAtMostFiveDegreesAFrameWithinItsHinge) {
    Tank* tank = AddVehicle<Tank>("vehicles/Tank", {0, 0.2f, 0});
    ASSERT_TRUE(tank);
    auto* gun = dynamic_cast<TankTurret*>(tank->seats[1]->weapon.Get());
    ASSERT_TRUE(gun && gun->towerJoint && gun->cannonJoint);
    Actor* gunner = AddBody(0, {-4, 0, 0});
    ASSERT_TRUE(gunner->EnterSeat(tank->seats[1].Get()));
    // Reads the angle the joint is told to reach, not where the tower is, so a single frame's step
    // can be measured without the lag of the physics.
    auto yaw = [gun] { return math::EulerAngles(gun->towerJoint->targetRotation).z; };
    // A bot asks for three times its facing's sideways part in the gun's frame.
    Brain(gunner)->facing = math::Normalized(Vec3(-1, 0, 0.2f));
    // Taken before the frame runs, because the turning gun changes its own frame. For example, a
    // side of -0.98 with a gain of 3 gives a step of +2.94 degrees, under the cap of 5.
    const float side =
        gun->configuration.muzzle->transform().InverseTransformDirection(Brain(gunner)->facing).x;
    float before = yaw();
    Frames(1);
    EXPECT_NEAR(math::DeltaAngle(before, yaw()), -TankTurret::AI_INPUT_GAIN * side, 1e-3f);
    // The target moves at once but the tower follows through the joint, so it needs time to
    // arrive.
    Run(2.0f);
    // Height is dropped from both directions to compare heading alone; 0.98 allows about 11
    // degrees.
    const Vec3 barrel = math::Normalized(gun->configuration.muzzle->transform().Forward() * Vec3(1, 0, 1));
    EXPECT_GT(math::Dot(barrel, math::Normalized(Brain(gunner)->facing * Vec3(1, 0, 1))), 0.98f)
        << "the tower has come round on its joint";
    // The player's large mouse movement turns it 5° a frame and no more; the
    // barrel never leaves the hinge's limits however far the mouse goes.
    gunner->aiControlled = false;
    // He gets out and in again so that the seat is taken under player control, after the
    // one-second wait.
    gunner->LeaveSeat();
    RunUntil(Time::time + 1.1f);
    ASSERT_TRUE(gunner->EnterSeat(tank->seats[1].Get()));
    Input::AddMouseMotion({400.0f, 0.0f});
    before = yaw();
    InputFrames(1);
    EXPECT_NEAR(math::DeltaAngle(before, yaw()), -TankTurret::MAX_TURN_DELTA, 1e-3f);
    for (float dy : {400.0f, -400.0f}) {
        for (int i = 0; i < 30; ++i) {
            Input::AddMouseMotion({0.0f, dy});
            InputFrames(1);
        }
        // Mouse up drives the target to the lower limit and mouse down to the upper one. The exact
        // comparison works because the target itself is clamped, whatever angle the barrel has
        // reached.
        EXPECT_FLOAT_EQ(gun->cannonJoint->spring.targetPosition,
                        dy > 0 ? gun->cannonJoint->limits.min : gun->cannonJoint->limits.max);
    }
}
