/*
 * Checks a guided launcher from choosing a target to the missile's impact. The launcher tests
 * point the weapon at vehicles or ground, hold the controller's aim input, and step time past the
 * 2 s needed to lock and the 1 s for which a lost target is kept; a press of fire then either
 * marks a ground point or releases a missile carrying the locked target. The missile tests skip
 * the launcher and follow a missile through its eject, climb and dive, or put it straight into a
 * dive that overshoots.
 */
#include "WeaponFixture.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"
#include "weapons/Javelin.h"
#include "weapons/JavelinMissile.h"

namespace {
class JavelinTest : public WeaponFixture {
protected:
    JavelinTest() {
        MakeManagers();
        StartMatch();
        auto missile = std::make_unique<Prototype>();
        auto* m = missile->Create("Missile").AddComponent<JavelinMissile>();
        m->configuration.speed = 100;
        m->configuration.lifetime = 14;
        engine.templates.Add("TestMissile", std::move(missile));
        Weapon::Configuration c;
        // One round in the tube, so each shot leaves the launcher empty and starts a 4 s reload.
        c.ammo = 1;
        c.spareAmmo = 3;
        c.reloadTime = 4;
        c.cooldown = 2;
        c.unholsterTime = 0.2f;
        c.loud = false;
        // Refers by name to the missile template registered just above.
        c.projectileTemplate = TemplateRef{"TestMissile"};
        AddWeaponTemplate<Javelin>("Javelin", c);
    }
    // A 2 × 1 × 4 m vehicle at `at`, driven by a soldier of `driverTeam` (-1: empty).
    Vehicle* AddVehicle(const Vec3& at, int driverTeam, float health = 1000) {
        Object& root = scene().CreateObject("Vehicle");
        root.SetLayer(Vehicle::LAYER);
        root.transform().SetPosition(at);
        root.AddComponent<Rigidbody>()->isKinematic = true;
        Object& shape = Box("Shape", {0, 0, 0}, {2, 1.5f, 4}, Vehicle::LAYER);
        shape.transform().SetParent(&root.transform(), false);
        Object& seatObject = scene().CreateObject("Seat", &root);
        auto* seat = seatObject.AddComponent<Seat>();
        auto* v = root.AddComponent<Vehicle>();
        v->seats = {Ref<Seat>(seat)};
        v->maxHealth = v->health = health;
        Frames(1);
        // The occupant is assigned directly, without the soldier boarding. Whose side a vehicle is
        // on follows from this driver; with -1 the seat stays empty and the vehicle belongs to
        // nobody.
        if (driverTeam >= 0) seat->occupant = Ref<Actor>(AddSoldier(driverTeam, at + Vec3(0, 0, 0), false));
        return v;
    }
    // Gives null when the active weapon is not a Javelin.
    Javelin* Launcher(Actor* a) { return dynamic_cast<Javelin*>(a->activeWeapon.Get()); }
    // Points the launcher at `point` (its sight is the muzzle).
    static void PointAt(Javelin* j, const Vec3& point) {
        // The direction is taken from the muzzle and not from the weapon's pivot, because the lock
        // cone starts at the muzzle.
        j->transform().SetRotation(math::LookRotation(point - j->MuzzlePosition()));
    }
};

TEST_F(JavelinTest, LocksOnAVehicleInTheConeAfterTwoSecondsAndFiresOnlyWithALock) {
    Actor* a = ArmedSoldier("Javelin");
    Javelin* j = Launcher(a);
    ASSERT_TRUE(j);
    Vehicle* tank = AddVehicle({0, 0.75f, 120}, 1);
    PointAt(j, tank->transform().Position() + Vec3(12, 0, 0));  // 5.7° off: inside the 8.1° cone
    BrainOf(a)->aim = true;
    Frames(1);
    const float start = Time::time;
    EXPECT_EQ(j->target.Get(), tank);
    EXPECT_TRUE(j->IsLocking());
    BrainOf(a)->fire = true;  // pressing before the lock does nothing (the hit ray meets no ground)
    // Fire stays down until just before the 2 s lock is complete. It must neither launch nor, with
    // no ground to hit, mark a point.
    RunUntil(start + 1.9f);
    EXPECT_FALSE(j->HasLock());
    EXPECT_EQ(Projectiles(), 0);
    EXPECT_FALSE(j->hasManualTarget);
    // Let go before the lock completes, so that the launch below comes from a fresh press.
    BrainOf(a)->fire = false;
    RunUntil(start + 2.05f);
    EXPECT_TRUE(j->HasLock());
    BrainOf(a)->fire = true;
    Frames(1);
    auto missiles = scene().FindObjectsOfType<JavelinMissile>();
    ASSERT_EQ(missiles.size(), 1u);
    // The missile follows the vehicle's scene object, not its Vehicle component.
    EXPECT_EQ(missiles[0]->target.Get(), &tank->object());
    EXPECT_TRUE(j->reloading);
    Frames(1);
    EXPECT_FALSE(j->IsLocking());  // an empty launcher cannot be aimed: the lock is gone
}

TEST_F(JavelinTest, EnemiesComeFirstThenTheNearest) {
    Actor* a = ArmedSoldier("Javelin");
    Javelin* j = Launcher(a);
    // Two vehicles have enemy drivers, at 300 m ahead and 50 m behind; an empty one stands at 60 m
    // and a friendly one at 100 m. Enemy before other, then near before far, gives the order
    // expected below.
    Vehicle* friendly = AddVehicle({0, 0.75f, 100}, 0);
    Vehicle* empty = AddVehicle({3, 0.75f, 60}, -1);
    Vehicle* enemy = AddVehicle({-4, 0.75f, 300}, 1);
    Vehicle* behind = AddVehicle({0, 0.75f, -50}, 1);
    PointAt(j, {0, 0.75f, 200});
    // Sorting looks at side and distance alone, which is why the vehicle behind the launcher comes
    // first. FindTarget then walks past candidates that are outside the cone or hidden.
    std::vector<Vehicle*> sorted = j->GetSortedTargets();
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0], behind);
    EXPECT_EQ(sorted[1], enemy);
    EXPECT_EQ(sorted[2], empty);
    EXPECT_EQ(sorted[3], friendly);
    EXPECT_EQ(j->FindTarget(), enemy);  // the nearer enemy is behind the sight
    Destroy(enemy->object());
    Frames(1);
    EXPECT_EQ(j->FindTarget(), empty);  // with no enemy in the cone, anything in it
    // The hill spans x from -1.5 to 4.5 at 40 m. The sight line to the empty vehicle crosses there
    // at x = 2 and the one to the friendly at x = 0, so both are blocked.
    Box("Hill", {1.5f, 1, 40}, {6, 4, 2});
    Frames(1);
    EXPECT_EQ(j->FindTarget(), nullptr);  // both behind the hill
}

TEST_F(JavelinTest, ALockHeldPersistsOneSecondAndANewTargetStartsAgain) {
    Actor* a = ArmedSoldier("Javelin");
    Javelin* j = Launcher(a);
    Vehicle* first = AddVehicle({0, 0.75f, 150}, 1);
    // Sixty metres aside at 150 m is about 22°, far outside the 8.1° cone, so the two vehicles can
    // never be in the sight together.
    Vehicle* second = AddVehicle({60, 0.75f, 150}, 1);
    PointAt(j, first->transform().Position());
    BrainOf(a)->aim = true;
    RunUntil(Time::time + 2.2f);
    ASSERT_TRUE(j->HasLock());
    // The first drives out of the cone as the sight swings onto the second.
    PointAt(j, second->transform().Position());
    const float left = Time::time;
    // The checks at 0.9 s and 1.1 s bracket the 1 s for which a lost target is kept. During it the
    // launcher holds on to the first vehicle although the second is already in the sight.
    RunUntil(left + 0.9f);
    EXPECT_EQ(j->target.Get(), first);
    EXPECT_TRUE(j->HasLock()) << "held for 1 s after the target left";
    RunUntil(left + 1.1f);
    EXPECT_EQ(j->target.Get(), second);
    EXPECT_FALSE(j->HasLock()) << "a new target locks from 0";
    // The second lock begins when the first is dropped, at about 1 s, and needs its own 2 s, so it
    // is complete shortly after 3 s.
    RunUntil(left + 1.1f + 2.05f);
    EXPECT_TRUE(j->HasLock());
    // Nothing in the cone: the lock goes a second later.
    PointAt(j, {-300, 50, 0});
    RunUntil(Time::time + 1.1f);
    EXPECT_FALSE(j->IsLocking());
}

TEST_F(JavelinTest, AFirstPressDesignatesAGroundPointToLockOnto) {
    // The top of the slab is at y = 0 and it reaches from z = -10 to z = 130, so the sight meets
    // it at 80 m.
    Box("Ground", {0, -0.5f, 60}, {40, 1, 140});
    Actor* a = ArmedSoldier("Javelin");
    Javelin* j = Launcher(a);
    // From 1.6 m up the sight meets the ground at a very flat angle, so a tiny turn shifts the
    // point a long way; hence the 1.5 m tolerance below.
    j->transform().SetPosition({0, 1.6f, 0});
    PointAt(j, {0, 0, 80});
    BrainOf(a)->aim = true;
    Frames(2);
    BrainOf(a)->fire = true;
    // This press finds no lock, so it marks the point under the sight instead of launching.
    // Locking on it starts in the next frame.
    Frames(1);
    BrainOf(a)->fire = false;
    ASSERT_TRUE(j->hasManualTarget);
    EXPECT_NEAR(j->manualTargetPoint.z, 80, 1.5f);
    Frames(1);
    EXPECT_TRUE(j->lockingOnManualTarget);
    // Looking away keeps the point for a second, then drops the lock on it.
    PointAt(j, {80, 0, 0});
    RunUntil(Time::time + 0.5f);
    EXPECT_TRUE(j->lockingOnManualTarget);
    RunUntil(Time::time + 0.6f);
    EXPECT_FALSE(j->lockingOnManualTarget);
    // Dropping the lock does not forget the point: turning back to it starts a new lock without
    // another press.
    EXPECT_TRUE(j->hasManualTarget);
    PointAt(j, {0, 0, 80});
    RunUntil(Time::time + 2.1f);
    ASSERT_TRUE(j->lockingOnManualTarget && j->lockOnAction.TrueDone());
    BrainOf(a)->fire = true;
    Frames(2);  // the lock's timer answers "done" one call late
    auto missiles = scene().FindObjectsOfType<JavelinMissile>();
    ASSERT_EQ(missiles.size(), 1u);
    // With a ground point there is no object to follow; the missile carries the coordinates alone.
    EXPECT_FALSE(missiles[0]->target);
    EXPECT_NEAR(missiles[0]->targetPoint.z, 80, 1.5f);
}

TEST_F(JavelinTest, BotsLockWithTheLauncherDrawnAndNeverDesignate) {
    // The ground matters here: it gives the bot a spot that a player's press would have marked.
    Box("Ground", {0, -0.5f, 60}, {40, 1, 140});
    Actor* a = ArmedSoldier("Javelin", 0, {0, 0, 0}, true);
    Javelin* j = Launcher(a);
    // A bot's launcher is steered through its controller's facing, so PointAt is not used in this
    // test.
    BrainOf(a)->facing = {0, -0.1f, 1};
    BrainOf(a)->fire = true;
    Frames(30);
    EXPECT_FALSE(j->hasManualTarget);
    Vehicle* tank = AddVehicle({0, 0.75f, 100}, 1);
    BrainOf(a)->facing = math::Normalized(tank->transform().Position() - j->MuzzlePosition());
    BrainOf(a)->fire = false;
    // Aim is never pressed, yet the lock completes: for a bot it is enough to have the launcher
    // drawn and facing the target.
    RunUntil(Time::time + 2.1f);
    EXPECT_TRUE(j->HasLock());
    BrainOf(a)->fire = true;
    Frames(1);
    EXPECT_EQ(scene().FindObjectsOfType<JavelinMissile>().size(), 1u);
}

// ---- the missile -----------------------------------------------------------

TEST_F(JavelinTest, MissileEjectsClimbsCruisesAndDivesOntoItsTarget) {
    struct Case {
        const char* name;
        float launchHeight;          // m
        float distance;              // m to the target, straight ahead
        float cruiseMin, cruiseMax;  // m, highest point of the flight
        float diveBefore;            // s after launch the dive has started by
        float strikeDamage;          // the direct hit's: steep dives strike harder
    } cases[] = {
        // The climb at 71.5° carries on past 200 m while the steering levels it out.
        {"300 m away", 1.5f, 300, 200, 250, 6.0f, 1500},
        {"launched above the cruise height", 250, 300, 249, 252, 4.0f, 800},
        {"40 m away", 1.5f, 40, 1.5f, 30, 0.55f, 800},
    };
    for (const Case& c : cases) {
        // Clearing the scenes takes the managers with it, so they are made again and a new match
        // is started for each case.
        engine.scenes.DestroyAll();
        MakeManagers();
        StartMatch();
        // The tank is centred 0.75 m below the launch height, and being kinematic it stays there,
        // even in mid-air in the second case. Its 10000 health leaves room to measure the damage
        // without destroying it.
        Vehicle* tank = AddVehicle({0, c.launchHeight - 0.75f, c.distance}, 1, 10000);
        Object& o = scene().CreateObject("Missile");
        o.transform().SetPositionAndRotation({0, c.launchHeight, 0}, math::LookRotation({0, 0.2f, 1}));
        auto* m = o.AddComponent<JavelinMissile>();
        m->configuration.speed = 100;
        m->configuration.lifetime = 14;
        m->target = Ref<Object>(tank->object());
        Frames(1);
        const float start = Time::time;
        float top = 0, diveAt = -1;
        bool droppedUnpowered = false;
        // Stops at the explosion, or at 14 s so that a missile which never goes off fails the
        // checks instead of hanging the test.
        while (Time::time < start + 14 && !m->exploded) {
            Frames(1);
            const Vec3 p = o.transform().Position();
            // Before the motor lights the missile has to be slow and, at some moment, sinking.
            if (Time::time - start < 0.45f) {
                EXPECT_FALSE(m->thrustEnabled) << c.name;
                EXPECT_LT(math::Length(m->velocity), 15.0f) << c.name << ": a soft eject";
                droppedUnpowered |= m->velocity.y < 0;
            }
            // The peak is recorded up to the start of the dive, so it measures the climb and
            // cruise.
            if (!m->diving) top = std::max(top, p.y);
            // Keeps the first moment of the dive. If none happens, diveAt stays at -1 and the
            // check for a positive time fails.
            if (m->diving && diveAt < 0) diveAt = Time::time - start;
        }
        EXPECT_TRUE(droppedUnpowered) << c.name;
        EXPECT_TRUE(m->exploded) << c.name;
        EXPECT_FALSE(m->missing) << c.name;
        EXPECT_GE(top, c.cruiseMin) << c.name;
        EXPECT_LE(top, c.cruiseMax) << c.name;
        EXPECT_GT(diveAt, 0.0f) << c.name;
        EXPECT_LT(diveAt, c.diveBefore) << c.name;
        // The test never sets a damage value, so what is read here was chosen by the missile for
        // the way it struck.
        EXPECT_FLOAT_EQ(m->configuration.damage, c.strikeDamage) << c.name;
        EXPECT_LE(tank->health, 10000 - c.strikeDamage) << c.name << ": the hit, and the blast besides";
    }
}

TEST_F(JavelinTest, AnOvershootingDiveIsMissingOnlyAfterItsFirstSecond) {
    // Already past the target and too fast to turn back onto it.
    Vehicle* tank = AddVehicle({0, 0.75f, -20}, 1);
    Object& o = scene().CreateObject("Missile");
    o.transform().SetPositionAndRotation({0, 60, 0}, math::LookRotation({0, 0, 1}));
    auto* m = o.AddComponent<JavelinMissile>();
    m->configuration.speed = 300;
    m->target = Ref<Object>(tank->object());
    Frames(1);
    m->thrustStartAction.Stop();  // ignited at once
    // Set after the first frame, so the launch does not replace it.
    m->velocity = {0, 0, 300};
    // Called directly, which skips climb and cruise and fixes the moment from which the first
    // second is counted.
    m->StartDiving();
    const float dived = Time::time;
    RunUntil(dived + 0.9f);
    EXPECT_FALSE(m->missing);
    RunUntil(dived + 1.2f);
    EXPECT_TRUE(m->missing);
    const float vy = m->velocity.y;
    Frames(6);
    // Six frames are 0.1 s, so twice gravity adds 2 × 9.81 × 0.1 = 1.96 m/s downward.
    EXPECT_NEAR(m->velocity.y - vy, -2 * 9.81f * 0.1f, 0.05f);  // falling at twice gravity
}
}  // namespace
