/*
 * Fires bullets, shells and grenades into boxes, soldiers and terrain, and checks what a hit, a
 * near miss or an explosion does. A shot is placed in the scene with its settings and source
 * filled in, frames are run until it must have arrived, and the result is read from health, body
 * motion, bot state or the event log. Distances are chosen from speed × time at 60 frames a
 * second, so a 300 m/s bullet covers 5 m in each frame. References that turn empty show when a
 * projectile has been removed.
 */
#include <map>

#include "WeaponFixture.h"
#include "actors/Hitbox.h"
#include "ai/AiParameters.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/terrain/Terrain.h"
#include "weapons/DecalManager.h"
#include "weapons/ExplodingProjectile.h"
#include "weapons/GrenadeProjectile.h"

namespace {
// The constructor starts no match, so a test calls MakeManagers and then StartMatch itself. That
// leaves room to add a further manager in between, or to begin again for each case.
class ProjectileTest : public WeaponFixture {
protected:
    // A hit collider for `body` standing at `at`.
    Hitbox* HitboxFor(Actor* body, const Vec3& at, float multiplier = 1.0f) {
        // The box is 1 m deep, so the face a shot meets lies half a metre before `at`.
        Object& o = Box("Hitbox", at, {2, 4, 1}, Hitbox::LAYER);
        auto* h = o.AddComponent<Hitbox>();
        h->parent = Ref<Hurtable>(body);
        h->multiplier = multiplier;
        return h;
    }
    // A bullet flying along +z from `at`, fired by `source`.
    Projectile* Fire(const Vec3& at, Actor* source, Projectile::Configuration config,
                     const Vec3& dir = {0, 0, 1}) {
        Object& o = scene().CreateObject("Bullet");
        o.transform().SetPositionAndRotation(at, math::LookRotation(dir));
        auto* p = o.AddComponent<Projectile>();
        // Settings and source are assigned right after the component is added, before a frame
        // runs, so the first step of the flight already uses them.
        p->configuration = config;
        p->source = Ref<Actor>(source);
        return p;
    }
};
}  // namespace

TEST_F(ProjectileTest, HitboxTakesDropOffDamageTimesItsMultiplier) {
    MakeManagers();
    StartMatch();
    Actor* shooter = AddSoldier(0, {0, 0, -5});
    Actor* target = AddSoldier(1, {0, 0, 151});
    HitboxFor(target, {0, 1, 149.5f}, 2.0f);  // face at 149 m
    Projectile::Configuration config;
    config.speed = 300;
    config.damage = 40;
    config.balanceDamage = 60;
    config.dropoffEnd = 300;
    // The curve runs over distance as a share of dropoffEnd: full damage at the muzzle, half at
    // 300 m.
    config.damageDropOff = AnimationCurve::Linear(0, 1, 1, 0.5f);
    // Kept as a reference and not as a pointer, because it turns empty when the bullet is
    // destroyed and can still be tested then.
    Ref<Object> bullet(Fire({0, 1, 0}, shooter, config)->object());
    // Forty frames are 200 m of flight, more than the 149 m to the box.
    Frames(40);
    EXPECT_FALSE(bullet) << "consumed by the hit";
    // Found on the 29th frame, with 29 × 5 m travelled: the factor is 1 - 0.5 × 145 / 300.
    const float factor = 1.0f - 0.5f * 145.0f / 300.0f;
    // The factor is 0.758, so the hit costs 40 × 0.758 × 2 = 60.7 health and leaves about 39.3.
    // Balance loses 60 × 0.758 = 45.5, without the doubling.
    EXPECT_NEAR(target->health, 100.0f - 40.0f * factor * 2.0f, 0.05f);
    EXPECT_NEAR(target->balance, 100.0f - 60.0f * factor, 0.05f + 10.0f * 20 / 60.0f)
        << "balance damage takes no multiplier (and recovers 10 per second after)";
}

TEST_F(ProjectileTest, OwnHitboxAndSeatsAreNotStruck) {
    MakeManagers();
    StartMatch();
    Actor* shooter = AddSoldier(0, {0, 0, 0});
    // The box stands right in the path, 3 m ahead, so the bullet does meet its own shooter's
    // collider.
    HitboxFor(shooter, {0, 1, 3});
    Projectile::Configuration config;
    Fire({0, 1, 0}, shooter, config);
    Frames(5);
    EXPECT_FLOAT_EQ(shooter->health, 100.0f) << "a shot into its own shooter does nothing";

    Actor* target = AddSoldier(1, {0, 0, 30});
    HitboxFor(target, {0, 1, 30});
    // Placed between muzzle and target, so the target can be hurt only if the shot passes through
    // this box.
    Box("Seat", {0, 1, 20}, {2, 4, 0.5f}, 11);  // seat colliders are invisible to projectiles
    Fire({0, 1, 10}, shooter, config);
    Frames(10);
    EXPECT_LT(target->health, 100.0f);
}

TEST_F(ProjectileTest, PiercableSurfacesLetShotsThroughToWhatIsClose) {
    // The box around the soldier begins half a metre before him, so its near face is exactly `gap`
    // behind the panel's centre. The reach of a pierced shot ends somewhere between 1.5 m and 3 m.
    struct Case {
        float gap;     // m from the panel to the soldier behind it
        bool damaged;  // the soldier was struck through the panel
    } cases[] = {{1.5f, true}, {3.0f, false}};
    for (const Case& c : cases) {
        engine.scenes.DestroyAll();
        MakeManagers();
        StartMatch();
        Actor* shooter = AddSoldier(0, {0, 0, -2});
        // The tag is what lets the shot through.
        Box("Panel", {0, 1, 10}, {4, 4, 0.05f}).tag = "Piercable";
        Actor* target = AddSoldier(1, {0, 0, 10.5f + c.gap});
        HitboxFor(target, {0, 1, 10.5f + c.gap});
        Fire({0, 1, 0}, shooter, Projectile::Configuration{});
        Frames(10);
        EXPECT_EQ(target->health < 100.0f, c.damaged) << "gap " << c.gap;
    }
}

TEST_F(ProjectileTest, LevelHitsLeaveADecal) {
    MakeManagers();
    Object& decals = scene().CreateObject("Decals");
    // Added before the match starts, like the other managers; the test reads its counter
    // afterwards.
    auto* manager = decals.AddComponent<DecalManager>();
    StartMatch();
    Box("Wall", {0, 1, 20}, {10, 10, 1});
    // Fired without a source: a shot has to work with no shooter behind it.
    Fire({0, 1, 0}, nullptr, Projectile::Configuration{});
    Frames(10);
    EXPECT_EQ(manager->decalsAdded, 1);
}

TEST_F(ProjectileTest, AStruckBodyTakesTheImpactForceAsAnImpulseAtThePointHit) {
    MakeManagers();
    StartMatch();
    struct Case {
        // The force points along +z, so a hit to the right turns the crate negatively about y:
        // -(0.3 × 10) / (2/3) = -4.5 rad/s. A hit in the centre gives no spin.
        float offset;  // m right of the crate's centre, where the shot strikes
        float spin;    // rad/s about y: 10 N·s × offset over the 1 m, 4 kg cube's 2/3 kg·m²
    } cases[] = {{0.0f, 0.0f}, {0.3f, -4.5f}, {-0.3f, 4.5f}};
    for (const Case& c : cases) {
        Object& crate = scene().CreateObject("Crate");
        crate.transform().SetPosition({0, 1, 20});
        crate.AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        auto* rb = crate.AddComponent<Rigidbody>();
        rb->mass = 4;
        rb->useGravity = false;
        // With no gravity and no angular drag, the motion a few frames after the impact is still
        // what the impulse gave.
        rb->angularDrag = 0;
        Frames(1);
        Projectile::Configuration config;
        config.impactForce = 10;
        Fire({c.offset, 1, 0}, nullptr, config);
        Frames(10);
        // The forward speed is the same 10 / 4 = 2.5 m/s for all three offsets; the place of the
        // hit changes the spin alone.
        EXPECT_NEAR(rb->velocity().z, 2.5f, 0.05f) << "10 N·s on 4 kg, offset " << c.offset;
        EXPECT_NEAR(rb->velocity().x, 0.0f, 0.05f);
        EXPECT_NEAR(rb->angularVelocity().y, c.spin, 0.2f) << "offset " << c.offset;
        Destroy(crate);
        Frames(1);
    }
}

TEST_F(ProjectileTest, NearMissWarnsOnlyEnemyBotsWithinFiveMetres) {
    MakeManagers();
    StartMatch();
    Actor* shooter = AddSoldier(0, {0, 0, 0});
    auto bot = [&](int team, const Vec3& at) {
        Object& o = scene().Instantiate(*engine.templates.Get("TestBot"));
        auto* a = o.GetComponent<Actor>();
        a->SetTeam(team);
        // The frame lets the new bot set itself up before it is spawned; the team is already set
        // by then.
        Frames(1);
        a->SpawnAt(at);
        return dynamic_cast<AiActorController*>(a->controller.Get());
    };
    // The bullet flies along x = 0, so x is the distance by which it misses: 4 m is inside the 5 m
    // limit and 6 m is outside. The friendly bot is nearest of all, at 1 m, and must still not
    // react.
    AiActorController* close = bot(1, {4, 1, 60});
    AiActorController* wide = bot(1, {6, 1, 60});
    AiActorController* friendly = bot(0, {1, 1, 30});
    Projectile::Configuration config;
    // At 300 m/s the bullet is gone after 30 m, yet the bot at 60 m is warned. The warning
    // therefore does not depend on the bullet getting there.
    config.lifetime = 0.1f;  // the shot itself never reaches anyone
    float fired = Time::time;
    Fire({0, 1, 0}, shooter, config);
    const float reaction = AiParameters::PARAMETERS().TAKING_FIRE_REACTION_TIME;
    // Sixty metres at 300 m/s take 0.2 s, and the bot's reaction time comes on top. The two checks
    // lie 0.05 s on either side of that sum.
    RunUntil(fired + 60.0f / 300.0f + reaction - 0.05f);
    EXPECT_FALSE(close->IsTakingFire()) << "not before the flight time plus the reaction time";
    RunUntil(fired + 60.0f / 300.0f + reaction + 0.05f);
    EXPECT_TRUE(close->IsTakingFire());
    // The stored direction is opposite to the flight of the shot, so it shows the bot where the
    // fire comes from.
    EXPECT_NEAR(math::Dot(close->takingFireDirection, math::BACK), 1.0f, 1e-4f) << "toward the shooter";
    EXPECT_FALSE(wide->IsTakingFire());
    EXPECT_FALSE(friendly->IsTakingFire());
}

TEST_F(ProjectileTest, ShotIntoANearWallWarnsNoBotBeyondIt) {
    MakeManagers();
    StartMatch();
    Actor* shooter = AddSoldier(0, {0, 0, 0});
    Box("Wall", {0, 1, 3.5f}, {10, 10, 1});  // face at 3 m
    Object& o = scene().Instantiate(*engine.templates.Get("TestBot"));
    auto* a = o.GetComponent<Actor>();
    a->SetTeam(1);
    Frames(1);
    // Just 1 m beside the line of fire and on the other team, so without the wall this bot would
    // count as nearly hit.
    a->SpawnAt({1, 1, 20});
    Fire({0, 1, 0}, shooter, Projectile::Configuration{});
    RunUntil(Time::time + 1.0f);
    EXPECT_FALSE(dynamic_cast<AiActorController*>(a->controller.Get())->IsTakingFire());
}

TEST_F(ProjectileTest, GrenadeBouncesOffFlatGroundAndExplodesOnItsFuse) {
    MakeManagers();
    StartMatch();
    // Flat ground of a level: a terrain, its top at y = 0.
    Object& ground = scene().CreateObject("Ground");
    auto* terrain = ground.AddComponent<Terrain>();
    terrain->size = 100;
    terrain->resolution = 33;
    terrain->baseHeight = 0;
    // No noise, so the terrain is level and the bounce has a simple vertical normal.
    terrain->noise.amplitude = 0;
    terrain->Generate();
    ground.AddComponent<TerrainCollider>();
    Object& o = scene().CreateObject("Grenade");
    o.transform().SetPositionAndRotation({0, 2, 0}, math::LookRotation({1, -1, 0}));
    auto* g = o.AddComponent<GrenadeProjectile>();
    g->configuration.speed = 8;
    g->configuration.lifetime = 3;
    Vec3 before(0.0f);
    // Compares the clock itself and not a difference, so this test relies on time starting near
    // zero. The limit ends the loop if the grenade never lands.
    while (g->bounces == 0 && Time::time < 2.0f) {
        // Saves the velocity from before each frame, since after the bounce the incoming value can
        // no longer be read from the grenade.
        before = g->velocity;
        Frames(1);
    }
    ASSERT_EQ(g->bounces, 1);
    Vec3 incoming = before + Physics::gravity() / 60.0f;  // the step that struck the ground
    // The vertical part keeps 0.5 × 0.8 = 0.4 of its size with the sign turned; the horizontal
    // part loses just the 20 %.
    EXPECT_NEAR(g->velocity.y, -incoming.y * 0.5f * 0.8f, 0.05f) << "reversed, halved, then 20 % drag";
    EXPECT_NEAR(g->velocity.x, incoming.x * 0.8f, 0.05f);
    EXPECT_GT(g->transform().Position().y, 0.1f);
    float lowest = g->transform().Position().y;
    // Watches the height until shortly before the 3 s fuse, through the later bounces and the rest
    // on the ground.
    while (Time::time < 2.95f) {
        Frames(1);
        lowest = std::min(lowest, g->transform().Position().y);
    }
    EXPECT_GT(lowest, 0.0f) << "come to rest, it stays on the ground rather than sinking through it";
    RunUntil(3.1f);
    EXPECT_TRUE(g->exploded) << "the fuse ends it wherever it is";
    ASSERT_FALSE(Events("explosion").empty());
}

TEST_F(ProjectileTest, AnExplosiveBlastsOnceThenOnlyLingersUntilItIsRemoved) {
    MakeManagers();
    StartMatch();
    Box("Ground", {0, -0.5f, 0}, {100, 1, 100});
    Box("Wall", {0, 5, 20}, {10, 10, 1});
    // He stands 2.5 m before the wall's face and so within the 6 m blast of the shell, but 8 m
    // from the grenade. He gets no hit collider, so the shell flies on to the wall.
    Actor* nearWall = AddSoldier(1, {0, 0, 17});
    ExplosionConfiguration blast;
    blast.damage = 30;
    blast.balanceDamage = 0;
    blast.damageRange = 6;
    blast.balanceRange = 6;
    // A shell that strikes the wall, and a grenade on the ground 8 m from the soldier.
    Object& shellObject = scene().CreateObject("Shell");
    shellObject.transform().SetPositionAndRotation({0, 1, 0}, math::LookRotation({0, 0, 1}));
    auto* shell = shellObject.AddComponent<ExplodingProjectile>();
    shell->configuration.speed = 100;
    shell->explosionConfiguration = blast;
    shell->smokeTime = 1;
    // Given by hand, because the log is later sorted by projectile number and the two must differ.
    shell->id = Projectile::NextId();
    Object& grenadeObject = scene().CreateObject("Grenade");
    grenadeObject.transform().SetPositionAndRotation({8, 0.2f, 17}, math::LookRotation({0, -1, 0}));
    auto* grenade = grenadeObject.AddComponent<GrenadeProjectile>();
    // Almost no launch speed, so the grenade stays where it was put, 8 m from the soldier, until
    // its 1 s fuse ends.
    grenade->configuration.speed = 0.1f;
    grenade->configuration.lifetime = 1;
    grenade->explosionConfiguration = blast;
    grenade->id = Projectile::NextId();
    const Ref<Object> shellRef(shellObject), grenadeRef(grenadeObject);
    // The numbers are copied now, while both projectiles exist; after their removal the pointers
    // may no longer be read.
    const std::map<int64_t, int> once = {{shell->id, 1}, {grenade->id, 1}};

    // The shell needs about 0.2 s to the wall and the grenade 1 s, so both have gone off by now.
    RunUntil(Time::time + 2.0f);
    EXPECT_TRUE(shell->exploded);
    EXPECT_TRUE(grenade->exploded);
    ASSERT_TRUE(shellRef && grenadeRef) << "both linger, hidden, while their smoke lasts";
    RunUntil(Time::time + 11.0f);  // past the shell's 1 s of smoke and both 10 s clean-ups
    EXPECT_FALSE(shellRef);
    EXPECT_FALSE(grenadeRef);
    std::map<int64_t, int> explosions, ends;
    for (const EventLogReader::Event& e : Events("explosion")) ++explosions[e["projectile"].get<int64_t>()];
    for (const EventLogReader::Event& e : Events("projectile_end")) {
        EXPECT_EQ(e["end"], "exploded");
        ++ends[e["projectile"].get<int64_t>()];
    }
    // Comparing whole maps catches a second explosion, which would count 2, as well as a missing
    // one or one from an unknown projectile.
    EXPECT_EQ(explosions, once);
    EXPECT_EQ(ends, once);
    EXPECT_EQ(Events("hit").size(), 1u) << "the soldier by the wall, once; the grenade is out of range";
    EXPECT_LT(nearWall->health, 100.0f);
}
