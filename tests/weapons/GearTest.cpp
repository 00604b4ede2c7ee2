/*
 * Exercises reloading, throwing, melee and wrench blows, healing and supply packs, and scopes by
 * running a small match frame by frame. A test usually registers a weapon template, arms a soldier
 * with a copy of it, presses that soldier's controller inputs or calls the weapon directly, then
 * advances time to just before and just after a deadline and compares the state. Template fields
 * are set before the soldier is armed, because the checks look at the copy the soldier holds.
 * Loops that run several cases clear away their soldiers and projectiles, so that one case cannot
 * disturb the next.
 */
#include "WeaponFixture.h"
#include "actors/Hitbox.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Overlay.h"
#include "vehicles/Vehicle.h"
#include "weapons/Ammobox.h"
#include "weapons/Medipack.h"
#include "weapons/MeleeWeapon.h"
#include "weapons/ScopeView.h"
#include "weapons/ScopedWeapon.h"
#include "weapons/ShellLoadedWeapon.h"
#include "weapons/SuperWrench.h"
#include "weapons/ThrowableWeapon.h"
#include "weapons/Wrench.h"

namespace {
class GearTest : public WeaponFixture {
protected:
    GearTest() {
        // The managers have to exist before the match starts, and both before a test adds soldiers
        // or weapons.
        MakeManagers();
        StartMatch();
    }
    // A hit collider for `body` standing at `at`, as the soldier's own would be.
    Hitbox* HitboxFor(Actor* body, const Vec3& at) {
        Object& o = Box("Hitbox", at, {0.6f, 1.8f, 0.6f}, Hitbox::LAYER);
        auto* h = o.AddComponent<Hitbox>();
        // The link to the body is this reference alone; the box is not parented to the soldier, so
        // it stays where it was put and has to be destroyed separately.
        h->parent = Ref<Hurtable>(body);
        return h;
    }
    // A 2 × 1 × 4 m vehicle body on the vehicle layer at `at`, at `health` of 1000.
    Vehicle* AddVehicle(const Vec3& at, float health) {
        Object& root = scene().CreateObject("Truck");
        root.SetLayer(Vehicle::LAYER);
        root.transform().SetPosition(at);
        // Kinematic, so neither gravity nor a blow moves the vehicle and the distances worked out
        // in the tests hold.
        root.AddComponent<Rigidbody>()->isKinematic = true;
        Object& shape = Box("Shape", {0, 0, 0}, {2, 1, 4}, Vehicle::LAYER);
        // The shape keeps its local offset of zero under the new parent, which centres it on the
        // vehicle wherever the root stands.
        shape.transform().SetParent(&root.transform(), false);
        auto* v = root.AddComponent<Vehicle>();
        Frames(1);
        // Written after a frame has run, so that nothing the component sets up in its first frame
        // can replace the value the test asked for.
        v->health = health;
        return v;
    }
    static Weapon::Configuration Melee() {
        Weapon::Configuration c;
        // With a bottomless magazine and no spare rounds a swing never leads to a reload, so the
        // 0.6 s cool-down alone sets the pace between presses.
        c.ammo = Weapon::BOTTOMLESS_MAGAZINE;
        c.spareAmmo = Weapon::NO_SPARE_AMMO;
        c.cooldown = 0.6f;
        c.loud = false;
        c.unholsterTime = 0.2f;
        return c;
    }
};

// ---- shell by shell --------------------------------------------------------

TEST_F(GearTest, PlayerShotgunLoadsShellByShellUntilFullOrOutOfShells) {
    // Both cases start with 2 shells in a tube of 8. With 10 spare, 6 go in and 4 are left over;
    // with 3 spare, the reload ends early at 2 + 3 = 5 with nothing left.
    struct Case {
        int spare;
        int ammoAfter, spareAfter;
    } cases[] = {{10, 8, 4}, {3, 5, 0}};
    Weapon::Configuration config;
    config.ammo = 8;
    config.spareAmmo = 40;
    config.reloadTime = 0.6f;
    auto* proto = AddWeaponTemplate<ShellLoadedWeapon>("Shotgun", config);
    proto->shellInsertTime = 0.5f;
    for (const Case& c : cases) {
        Actor* a = ArmedSoldier("Shotgun");
        auto* w = dynamic_cast<ShellLoadedWeapon*>(a->activeWeapon.Get());
        ASSERT_TRUE(w && w->Animated());
        w->ammo = 2;
        // Overrides the 40 spare rounds of the template, since the amount in reserve is what
        // separates the two cases.
        a->spareAmmo[0] = c.spare;
        w->Reload(false);
        const float start = Time::time;
        // The checks at 0.45 s and 0.55 s bracket the 0.5 s insert time, with a few frames to
        // spare on either side.
        RunUntil(start + 0.45f);
        EXPECT_EQ(w->ammo, 2);  // the first shell goes in at the end of its pass
        RunUntil(start + 0.55f);
        EXPECT_EQ(w->ammo, 3);
        const int shells = c.ammoAfter - 2;
        // Six shells are in by 3.05 s and three by 1.55 s. The extra 0.05 s absorbs the rounding
        // of insert times to whole frames.
        RunUntil(start + 0.5f * static_cast<float>(shells) + 0.05f);
        EXPECT_EQ(w->ammo, c.ammoAfter) << c.spare << " spare";
        EXPECT_EQ(a->spareAmmo[0], c.spareAfter);
        EXPECT_TRUE(w->reloading);  // the closing pump
        // The reload flag outlasts the last shell, so a weapon with its final ammo count still
        // reads as reloading for a short while.
        RunUntil(Time::time + 0.6f);
        EXPECT_FALSE(w->reloading);
        EXPECT_EQ(w->ammo, c.ammoAfter);
        a->Die(Vec3(0.0f));
    }
}

TEST_F(GearTest, FiringCutsThePlayersShellReloadShort) {
    Weapon::Configuration config;
    config.ammo = 8;
    config.spareAmmo = 40;
    config.cooldown = 0.1f;
    config.loud = false;
    AddWeaponTemplate<ShellLoadedWeapon>("Shotgun", config)->shellInsertTime = 0.5f;
    Actor* a = ArmedSoldier("Shotgun");
    auto* w = a->activeWeapon.Get();
    w->ammo = 0;
    // Pressed for a single frame through the controller, so the reload starts by the path a
    // player's key takes instead of a direct call.
    BrainOf(a)->reload = true;
    Frames(1);
    BrainOf(a)->reload = false;
    BrainOf(a)->fire = true;  // held from an empty tube: nothing to fire, the loading goes on
    // At 0.3 s the first shell, due at 0.5 s, is not yet in, so the held trigger has nothing to
    // fire and must not cancel the loading.
    RunUntil(Time::time + 0.3f);
    EXPECT_EQ(w->shotsFired, 0);
    EXPECT_TRUE(w->reloading);
    BrainOf(a)->fire = false;
    // About 1.1 s into the reload: shells went in at 0.5 s and 1.0 s, and the third is not due
    // until 1.5 s.
    RunUntil(Time::time + 0.8f);  // two shells in
    ASSERT_EQ(w->ammo, 2);
    BrainOf(a)->fire = true;
    Frames(1);
    EXPECT_EQ(w->shotsFired, 1);
    EXPECT_FALSE(w->reloading);
    EXPECT_EQ(w->ammo, 1);
    // Long enough for four more shells at 0.5 s each. The trigger also stays down all this time,
    // so the steady count shows that neither loading nor firing goes on.
    RunUntil(Time::time + 2.0f);
    EXPECT_EQ(w->ammo, 1);  // no shell goes in after the reload was cut
}

TEST_F(GearTest, BotShotgunReloadTakesATimePerMissingShell) {
    Weapon::Configuration config;
    config.ammo = 8;
    config.spareAmmo = 40;
    AddWeaponTemplate<ShellLoadedWeapon>("Shotgun", config);
    // The last argument makes the soldier a bot, whose weapon is not animated and therefore
    // reloads in one go instead of shell by shell.
    Actor* a = ArmedSoldier("Shotgun", 0, {0, 0, 0}, true);
    auto* w = a->activeWeapon.Get();
    ASSERT_FALSE(w->Animated());
    w->ammo = 2;
    w->Reload(false);
    // Six shells are missing from the tube of 8 and each counts 0.4 s, which makes 2.4 s. The
    // total is read from the weapon's own configuration after the reload has begun.
    EXPECT_NEAR(w->configuration.reloadTime, 2.4f, 1e-5f);
    // Still 2 shells just before 2.4 s and all 8 just after: the bot's shells arrive together at
    // the end.
    RunUntil(Time::time + 2.35f);
    EXPECT_EQ(w->ammo, 2);
    RunUntil(Time::time + 0.1f);
    EXPECT_EQ(w->ammo, 8);
}

// ---- throwing --------------------------------------------------------------

TEST_F(GearTest, ThrowLeavesTheHandOnTheAnimationsRelease) {
    Weapon::Configuration config;
    config.ammo = 1;
    config.spareAmmo = 3;
    config.cooldown = 1.0f;
    config.reloadTime = 1.0f;
    config.forceAutoReload = true;
    config.loud = false;
    // Delay between a player's press and the grenade leaving the hand; the checks at about 0.3 s
    // and 0.4 s lie on either side of it.
    AddWeaponTemplate<ThrowableWeapon>("Grenade", config)->throwReleaseTime = 0.35f;
    for (bool ai : {false, true}) {
        // The bot stands 5 m to the side of where the player stood.
        Actor* a = ArmedSoldier("Grenade", 0, {ai ? 5.0f : 0.0f, 0, 0}, ai);
        auto* w = dynamic_cast<ThrowableWeapon*>(a->activeWeapon.Get());
        ASSERT_TRUE(w);
        // Throws are counted relative to this number, so the check does not depend on what is
        // already in the scene.
        const int before = Projectiles();
        BrainOf(a)->fire = true;
        Frames(1);
        BrainOf(a)->fire = false;
        if (ai) {
            EXPECT_EQ(Projectiles(), before + 1) << "a bot throws at once";
        } else {
            EXPECT_EQ(Projectiles(), before);
            // Between press and release the throw is pending: no projectile exists yet, although
            // the trigger has already been let go.
            EXPECT_TRUE(w->ThrowPending());
            RunUntil(Time::time + 0.3f);
            EXPECT_EQ(Projectiles(), before);
            RunUntil(Time::time + 0.1f);
            EXPECT_EQ(Projectiles(), before + 1) << "released";
        }
        EXPECT_EQ(w->ammo, 0);
        // Nobody pressed reload. The throw emptied the one-round magazine, and forceAutoReload
        // starts the next load by itself.
        EXPECT_TRUE(w->reloading);
        EXPECT_FALSE(w->CanBeAimed());
        // The reload takes 1 s; afterwards one of the 3 spare grenades has moved into the hand,
        // leaving 2.
        RunUntil(Time::time + 1.05f);
        EXPECT_EQ(w->ammo, 1);
        EXPECT_EQ(a->spareAmmo[0], 2);
        // Grenades still in flight or waiting on their fuse are removed, so they cannot go off
        // during the next case.
        for (Projectile* p : scene().FindObjectsOfType<Projectile>()) Destroy(p->object());
        a->Die(Vec3(0.0f));
    }
}

TEST_F(GearTest, GrenadeDrawnWithAnEmptyHandIsReadyAtOnce) {
    Weapon::Configuration config;
    config.ammo = 1;
    config.spareAmmo = 3;
    config.reloadTime = 1.0f;
    config.unholsterTime = 0.5f;
    AddWeaponTemplate<ThrowableWeapon>("Grenade", config);
    Actor* a = ArmedSoldier("Grenade");
    auto* w = a->activeWeapon.Get();
    w->ammo = 0;
    a->HolsterActiveWeapon();
    // No frame runs between this call and the checks, so the switch itself has to take the grenade
    // from the reserve. A normal reload would need 1 s, and drawing alone 0.5 s.
    a->SwitchWeapon(0);
    EXPECT_EQ(w->ammo, 1);
    EXPECT_FALSE(w->reloading);
    EXPECT_EQ(a->spareAmmo[0], 2);
}

// ---- melee -----------------------------------------------------------------

TEST_F(GearTest, MeleeStrikesOnlyInFrontWithinReach) {
    auto* proto = AddWeaponTemplate<MeleeWeapon>("Knife", Melee());
    // Time from the start of a swing until the blow lands; the strike is tested for then and not
    // when Shoot is called.
    proto->swingTime = 0.15f;
    // Hit boxes are 0.6 m deep, so a near face lies 0.3 m before the listed centre: 1.5 m in front
    // for the first case, and 3.5 m for the second against a furthest reach of 0.8 + 2 + 0.4 = 3.2
    // m.
    struct Case {
        const char* where;
        Vec3 at;  // the target's hit collider, from the attacker standing at the origin facing +z
        bool struck;
    } cases[] = {
        {"in front", {0, 1.0f, 1.8f}, true},
        {"just out of reach", {0, 1.0f, 3.8f}, false},  // muzzle 0.8 + reach 2 + sphere 0.4 < 3.5
        {"behind", {0, 1.0f, -1.2f}, false},
        {"beside", {1.5f, 1.0f, 0.2f}, false},
    };
    Actor* attacker = ArmedSoldier("Knife");
    auto* w = dynamic_cast<MeleeWeapon*>(attacker->activeWeapon.Get());
    ASSERT_TRUE(w);
    // The pose is set by hand so that the muzzle is at a known place, level with the targets and
    // facing +z.
    w->transform().SetPosition({0, 1.0f, 0});
    w->transform().SetRotation(math::IDENTITY);
    for (const Case& c : cases) {
        Actor* target = AddSoldier(1, {c.at.x, 0, c.at.z});
        Hitbox* box = HitboxFor(target, c.at);
        Frames(1);
        const float health = target->health;
        w->Shoot(Vec3(0, 0, 1), true);
        // Three frames are 0.05 s, well inside the 0.15 s swing. The wait after them brings the
        // total to 0.2 s, past the moment of the blow.
        Frames(3);
        EXPECT_EQ(target->health, health) << c.where << ": nothing before the swing lands";
        RunUntil(Time::time + 0.15f);
        EXPECT_EQ(target->health < health, c.struck) << c.where;
        if (c.struck) {
            EXPECT_FLOAT_EQ(target->health, health - 55.0f);
        }
        // The box does not go with the soldier, so both are destroyed, and the frame that follows
        // lets the removals take effect before the next target appears.
        Destroy(box->object());
        Destroy(target->object());
        Frames(1);
    }
    // Four swings were made and one connected, so the counter follows hits and not swings.
    EXPECT_EQ(w->strikes, 1);
    EXPECT_EQ(Projectiles(), 0);  // a swing spawns nothing

    // Two blows kill, and the death names the striker and the weapon.
    Actor* target = AddSoldier(1, {0, 0, 1.8f});
    HitboxFor(target, {0, 1.0f, 1.8f});
    // At 55 damage a blow, the first leaves 45 of 100 health and the second is fatal.
    for (int blow = 0; blow < 2; ++blow) {
        w->Shoot(Vec3(0, 0, 1), true);
        // Waits out whichever is longer, here the 0.6 s cool-down, so the first blow has landed
        // and the weapon is ready again.
        RunUntil(Time::time + std::max(w->swingTime, w->configuration.cooldown) + 0.05f);
    }
    ASSERT_TRUE(target->dead);
    const auto deaths = Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["killer"], attacker->id);
    EXPECT_EQ(deaths[0]["weapon"], "Knife");
}

TEST_F(GearTest, WrenchRepairsFiftyASwingAndHitsASoldierInTheWay) {
    AddWeaponTemplate<Wrench>("Wrench", Melee());
    Actor* mechanic = ArmedSoldier("Wrench");
    auto* w = dynamic_cast<Wrench*>(mechanic->activeWeapon.Get());
    ASSERT_TRUE(w);
    w->transform().SetPosition({0, 0.5f, 0});
    w->transform().SetRotation(math::IDENTITY);
    Vehicle* v = AddVehicle({0, 0, 4.0f}, 700);  // its near face 1.2 m past the muzzle
    // A swing per press, as fast as the 0.6 s cool-down allows.
    auto swings = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Pressed for one frame and released, then 0.6 s of waiting: the period is one frame
            // longer than the cool-down, so no press falls into it and is lost.
            BrainOf(mechanic)->fire = true;
            Frames(1);
            BrainOf(mechanic)->fire = false;
            RunUntil(Time::time + 0.6f);
        }
    };
    swings(5);
    EXPECT_EQ(w->shotsFired, 5);
    // Five swings give 250, taking the vehicle from 700 to 950.
    EXPECT_FLOAT_EQ(v->health, 700 + 5 * 50);
    auto repairs = Events("repair");
    ASSERT_EQ(repairs.size(), 5u);
    EXPECT_EQ(repairs[0]["amount"].get<double>(), 50.0);
    // The first of these fills the remaining 50 up to 1000; the second finds nothing left to
    // repair.
    swings(2);
    EXPECT_FLOAT_EQ(v->health, 1000);  // topped up, never past the maximum

    Actor* bystander = AddSoldier(1, {0, 0, 1.6f});
    HitboxFor(bystander, {0, 0.5f, 1.6f});
    v->health = 500;
    // Forty frames are about 0.67 s, enough for the cool-down of the last swing to pass.
    Frames(40);
    // One swing has to do both jobs: the soldier's box stands between muzzle and vehicle, takes
    // the 55 damage and does not shield the vehicle from its 50 repair.
    w->Shoot(Vec3(0, 0, 1), true);
    RunUntil(Time::time + 0.2f);
    EXPECT_FLOAT_EQ(v->health, 550);
    EXPECT_FLOAT_EQ(bystander->health, 100 - 55);
}

TEST_F(GearTest, SuperWrenchShovesLooseBodiesAndGildsThem) {
    auto* proto = AddWeaponTemplate<SuperWrench>("Golden", Melee());
    proto->goldMaterial.color = {1, 0.8f, 0.2f, 1};
    Actor* a = ArmedSoldier("Golden");
    auto* w = dynamic_cast<SuperWrench*>(a->activeWeapon.Get());
    w->transform().SetPosition({0, 0.5f, 0});
    w->transform().SetRotation(math::IDENTITY);
    Object& crate = Box("Crate", {0, 0.5f, 2.2f}, {0.6f, 0.6f, 0.6f});
    auto* body = crate.AddComponent<Rigidbody>();
    // Without gravity the crate hangs level with the muzzle, and its forward speed comes from the
    // blow alone.
    body->useGravity = false;
    // The renderer sits on a child of the crate, so the test also shows that gilding reaches below
    // the body that was struck.
    Object& paint = scene().CreateObject("Paint", &crate);
    paint.AddComponent<MeshRenderer>()->material.color = {0.4f, 0.3f, 0.2f, 1};
    Frames(1);
    w->Shoot(Vec3(0, 0, 1), true);
    RunUntil(Time::time + 0.25f);
    // The bound is below the full 2 m/s because drag acts on the crate between the blow and the
    // check.
    EXPECT_GT(body->velocity().z, 1.5f);  // 100 × 0.02 m/s forward
    EXPECT_FLOAT_EQ(body->drag, 0.2f);
    EXPECT_EQ(w->gilded, 1);
    EXPECT_EQ(paint.GetComponent<MeshRenderer>()->material.color, proto->goldMaterial.color);
}

// ---- packs -----------------------------------------------------------------

TEST_F(GearTest, MedipackHealsEveryoneNearAndEachHealCostsItsLife) {
    // The pack is a falling rigid body, so it needs ground to rest on within reach of the
    // soldiers.
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Actor* blue = AddSoldier(0, {1, 0, 0});
    Actor* red = AddSoldier(1, {0, 0, 2});
    Actor* far = AddSoldier(0, {12, 0, 0});
    Actor* healthy = AddSoldier(0, {-1, 0, 0});
    // The fourth soldier keeps full health, to show that a soldier who needs nothing takes no life
    // from the pack.
    blue->health = red->health = far->health = 40;
    Object& o = scene().CreateObject("Kit");
    o.SetLayer(2);
    o.transform().SetPosition({0, 0.3f, 0});
    o.AddComponent<Rigidbody>();
    o.AddComponent<BoxCollider>()->SetSize({0.3f, 0.2f, 0.3f});
    auto* kit = o.AddComponent<Medipack>();
    // No launch speed, so the pack stays at the origin and the distances to the soldiers are
    // simply their coordinates: 1 m, 2 m and 12 m.
    kit->configuration.speed = 0;
    kit->configuration.lifetime = 20;
    Frames(1);
    // Read after a frame, once the running pack has worked out its expiry from the lifetime.
    const float expires = kit->expireTime;
    RunUntil(Time::time + 3.05f);
    EXPECT_FLOAT_EQ(blue->health, 70);
    EXPECT_FLOAT_EQ(red->health, 70);  // either team
    EXPECT_FLOAT_EQ(far->health, 40);
    EXPECT_FLOAT_EQ(healthy->health, 100);
    // Each heal of 30 health takes 5 s off the pack's life, so one round for two wounded soldiers
    // costs 10 s.
    EXPECT_NEAR(kit->expireTime, expires - 10.0f, 1e-4f);  // two healed, the full one costs nothing
    EXPECT_EQ(Events("heal").size(), 2u);
    RunUntil(Time::time + 3.0f);  // 6 s: both at 100, 10 s more gone: expired at 0 s + 20 - 20
    EXPECT_FLOAT_EQ(blue->health, 100);
    RunUntil(Time::time + 0.1f);
    EXPECT_TRUE(scene().FindObjectsOfType<Medipack>().empty());
}

TEST_F(GearTest, AmmoBagResuppliesSoldiersInRangeUntilItExpires) {
    Weapon::Configuration config;
    config.ammo = 30;
    config.spareAmmo = 90;
    config.resupplyNumber = 30;
    AddWeaponTemplate("Rifle", config);
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Actor* near = ArmedSoldier("Rifle", 1, {2, 0, 0});
    Actor* far = ArmedSoldier("Rifle", 0, {9, 0, 0});
    // Both reserves are emptied; the far soldier, 9 m away, is the control that shows the range
    // limit.
    near->spareAmmo[0] = far->spareAmmo[0] = 0;
    Object& o = scene().CreateObject("Bag");
    o.SetLayer(2);
    o.transform().SetPosition({0, 0.3f, 0});
    o.AddComponent<Rigidbody>();
    o.AddComponent<BoxCollider>()->SetSize({0.3f, 0.2f, 0.3f});
    auto* bag = o.AddComponent<Ammobox>();
    bag->configuration.speed = 0;
    bag->configuration.lifetime = 7;
    Frames(1);
    // Two rounds of 30 fit into 6.05 s, which gives the near soldier 60 in two separate events. He
    // is on team 1 and the far one on team 0.
    RunUntil(Time::time + 6.05f);
    EXPECT_EQ(near->spareAmmo[0], 60);
    EXPECT_EQ(far->spareAmmo[0], 0);
    auto given = Events("resupply");
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[0]["receiver"].get<int>(), near->id);
    EXPECT_EQ(given[0]["amount"].get<int>(), 30);
    // Carries the clock just past the bag's 7 s lifetime.
    RunUntil(Time::time + 1.0f);
    EXPECT_TRUE(scene().FindObjectsOfType<Ammobox>().empty());
}

// ---- the scope -------------------------------------------------------------

TEST_F(GearTest, ScopeRisesThroughABlackoutAndHidesTheModel) {
    // Assembled part by part, because the test needs model, scope and muzzle as separate children
    // to tell which of them is hidden.
    auto proto = std::make_unique<Prototype>();
    Object& root = proto->Create("Sniper");
    auto* w0 = root.AddComponent<ScopedWeapon>();
    Object& model = proto->Create("Model", &root);
    model.AddComponent<MeshRenderer>();
    w0->thirdPersonTransform = Ref<Object>(model);
    Object& scope = proto->Create("Scope", &root);
    scope.AddComponent<ScopeView>();
    scope.AddComponent<MeshRenderer>();  // the lens, not part of the weapon's model
    Object& muzzle = proto->Create("Muzzle", &root);
    w0->configuration.muzzle = Ref<Object>(muzzle);
    w0->configuration.projectileTemplate = TemplateRef{"TestBullet"};
    w0->configuration.unholsterTime = 0.2f;
    w0->scope = Ref<Object>(scope);
    // Ownership of the prototype moves to the template store here, so its references have to be
    // filled in before this line.
    engine.templates.Add("Sniper", std::move(proto));

    for (bool ai : {false, true}) {
        Actor* a = ArmedSoldier("Sniper", 0, {0, 0, 0}, ai);
        auto* w = dynamic_cast<ScopedWeapon*>(a->activeWeapon.Get());
        ASSERT_TRUE(w);
        ASSERT_EQ(w->renderers.size(), 1u) << "the scope's renderers are not the weapon's";
        Object* view = w->scope.Get();
        // A bot has no scope object, so the code below may use view only when ai is false.
        ASSERT_EQ(view == nullptr, ai) << "a bot's copy keeps only its model and muzzle";
        BrainOf(a)->aim = true;
        Frames(1);
        const float start = Time::time;
        ASSERT_TRUE(w->aiming);
        if (!ai) {
            EXPECT_FALSE(view->ActiveSelf());
        }
        if (ai) {
            RunUntil(start + 0.5f);
            EXPECT_FALSE(w->showingScope) << "a bot aims as with any gun";
            EXPECT_EQ(w->BlackoutAlpha(), 0.0f);
            a->Die(Vec3(0.0f));
            continue;
        }
        // The blackout fades to zero at 0.3 s, at 4 / 0.3 = 13.3 per second. At 0.26 s that leaves
        // 0.04 × 13.3 = 0.53; at 0.2 s it would be 1.33, which is capped at 1. The scope is
        // swapped in while the screen is dark.
        struct Sample {
            float t;  // s after aiming started
            bool shown;
            float alpha;
        } samples[] = {{0.1f, false, 0.0f}, {0.2f, true, 1.0f}, {0.26f, true, 0.53f}, {0.32f, true, 0.0f}};
        for (const Sample& s : samples) {
            RunUntil(start + s.t);
            EXPECT_EQ(w->showingScope, s.shown) << s.t;
            EXPECT_EQ(view->ActiveSelf(), s.shown) << s.t;
            // Model and scope are never visible together; the one is shown exactly when the other
            // is not.
            EXPECT_EQ(w->renderers[0]->Enabled(), !s.shown) << s.t;
            EXPECT_NEAR(w->BlackoutAlpha(), s.alpha, 0.23f) << s.t;  // 4 / 0.3 s: 0.22 a frame
        }
        BrainOf(a)->aim = false;
        Frames(1);
        EXPECT_FALSE(view->ActiveSelf());
        EXPECT_TRUE(w->renderers[0]->Enabled());  // back to the hip at once
        a->Die(Vec3(0.0f));
    }
}

TEST_F(GearTest, ScopedWeaponDrawnWithAimHeldRaisesItsScopeOnceReady) {
    Weapon::Configuration config;
    config.unholsterTime = 0.4f;
    AddWeaponTemplate<ScopedWeapon>("Sniper", config);
    AddWeaponTemplate("Pistol", config);
    Actor* a = AddSoldier(0, {0, 0, 0}, false);
    // The loadout is filled in before SpawnAt, since spawning is what hands the soldier these
    // weapons.
    BrainOf(a)->loadout.primary = Entry("Sniper", "Sniper");
    BrainOf(a)->loadout.secondary = Entry("Pistol", "Pistol");
    a->SpawnAt({0, 0, 0});
    // Held down before the switch and not touched again, so aiming has to begin without a fresh
    // press.
    BrainOf(a)->aim = true;
    a->SwitchWeapon(0);
    auto* w = a->activeWeapon.Get();
    Frames(2);
    EXPECT_FALSE(w->aiming);  // drawing clears it
    // Past the 0.4 s it takes to draw the weapon, the held input is picked up.
    RunUntil(Time::time + 0.45f);
    EXPECT_TRUE(w->aiming);
}
}  // namespace
