// Weapon choice by target kind and range, the projectile lead, and the fire
// decision's friendly-fire check.
#include <cmath>

#include "AiFixture.h"
#include "ai/ForcedAiTarget.h"
#include "platform/physics/Physics.h"
#include "weapons/MeleeWeapon.h"

namespace {
using E = Weapon::Effectiveness;
using T = Actor::TargetType;

class AimingTest : public AiFixture {
protected:
    void SetUp() override {
        MakeManagers();
        StartMatch();
        Ground();
    }
    // A bot whose hand grip carries its weapon at the shoulder, with its own
    // arm's hit box across the line of fire just ahead of the muzzle (as when
    // its aim swings past its body): the shape of the shipped soldier's aim.
    Actor* GripBot(const Vec3& at, int team = 0) {
        if (!engine.templates.Get("GripBot")) {
            auto proto = BotPrototype("GripBot");
            Object& root = proto->Root();
            auto* body = root.GetComponent<Actor>();
            Object& torso = proto->Create("Chest", &root);
            torso.SetLayer(Hitbox::LAYER);
            torso.transform().SetLocalPosition({0, 0.9f, 0});
            torso.AddComponent<BoxCollider>()->SetSize({0.5f, 1.8f, 0.3f});
            torso.AddComponent<Hitbox>()->parent = Ref<Hurtable>(body);
            Object& grip = proto->Create("WeaponGrip", &root);
            grip.transform().SetLocalPosition({0.25f, 1.3f, 0.2f});
            Object& hand = proto->Create("LeftLowerArm", &grip);
            hand.SetLayer(Hitbox::LAYER);
            hand.transform().SetLocalPosition({0, 0, 0.95f});  // 0.45 m ahead of the muzzle
            hand.AddComponent<BoxCollider>()->SetSize({0.12f, 0.12f, 0.12f});
            hand.AddComponent<Hitbox>()->parent = Ref<Hurtable>(body);
            proto->Create("Eye", &root).transform().SetLocalPosition({0, 1.6f, 0});
            engine.templates.Add("GripBot", std::move(proto));
        }
        Object& o = scene().Instantiate(*engine.templates.Get("GripBot"));
        Actor* a = o.GetComponent<Actor>();
        a->SetTeam(team);
        Frames(1);
        a->SpawnAt(at);
        return a;
    }
    // A bot carrying only the shipped catalogue's `primary` and, when named,
    // `secondary` (the gear draw would add others).
    Actor* BotCarrying(const char* primary, const char* secondary) {
        Actor* a = Bot(0, {0, 0, 0});
        for (Ref<Weapon>& w : a->weapons)
            if (w) {
                Destroy(w->object());
                w.Reset();
            }
        a->SpawnWeapon(WeaponManager::EntryNamed(primary), 0);
        if (secondary) a->SpawnWeapon(WeaponManager::EntryNamed(secondary), 1);
        return a;
    }
    // A bot with a rifle drawn and, 15 m ahead, an enemy soldier with a hit box.
    Actor* RiflemanFacingAnEnemy(Actor*& enemy) {
        Gun("Rifle", GunConfig(E::Yes, E::Yes, 150));
        Actor* a = Bot(0, {0, 0, 0});
        Arm(a, 0, "Rifle");
        Draw(a, 0);
        enemy = AddSoldier(1, {0, 0, 15});
        Object& box = Box({0, 1, 15}, {0.6f, 2, 0.6f}, "EnemyHitbox", Hitbox::LAYER);
        box.AddComponent<Hitbox>()->parent = Ref<Hurtable>(enemy);
        return a;
    }
    ForcedAiTarget* Target(const Vec3& at, T type = T::Infantry) {
        Object& o = scene().CreateObject("Target");
        o.transform().SetPosition(at);
        auto* t = o.AddComponent<ForcedAiTarget>();
        t->team = 1;
        t->type = type;
        return t;
    }
};

// The position in a case's list is the slot number. emptyMagazine takes only the loaded rounds,
// while noAmmo takes the spare rounds too.
struct Slot {
    E infantry, group, armored;
    float range;  // m
    bool emptyMagazine = false;
    bool noAmmo = false;
};
}  // namespace

TEST_F(AimingTest, WeaponChoiceByTargetKindAndRange) {
    struct Case {
        const char* what;
        std::vector<Slot> slots;
        T kind;
        float range;
        bool effective;
        // Both 0 and -1 end on slot 0, so it is `effective` that tells a good first weapon from
        // having none at all.
        int chosen;  // slot switched to, -1: stays on slot 0
    } cases[] = {
        {"rifle against a soldier", {{E::Yes, E::No, E::No, 150}}, T::Infantry, 50, true, 0},
        {"rifle against a group", {{E::Yes, E::No, E::No, 150}}, T::InfantryGroup, 50, false, -1},
        {"rifle out of range", {{E::Yes, E::No, E::No, 150}}, T::Infantry, 160, false, -1},
        {"grenade preferred against a group",
         {{E::Yes, E::No, E::No, 150}, {E::Yes, E::No, E::No, 45}, {E::Yes, E::Preferred, E::No, 30}},
         T::InfantryGroup,
         20,
         true,
         2},
        {"grenade beyond its throw",
         {{E::Yes, E::No, E::No, 150}, {E::Yes, E::Preferred, E::No, 30}},
         T::InfantryGroup,
         40,
         false,
         -1},
        {"launcher against armour",
         {{E::Yes, E::No, E::No, 150}, {E::No, E::Yes, E::Preferred, 220}},
         T::Armored,
         100,
         true,
         1},
        {"a later Yes weapon beats an empty Preferred one",
         {{E::No, E::No, E::No, 150}, {E::Preferred, E::No, E::No, 100, true}, {E::Yes, E::No, E::No, 45}},
         T::Infantry,
         30,
         true,
         2},
        {"an empty Preferred weapon is still the candidate",
         {{E::No, E::No, E::No, 150}, {E::Preferred, E::No, E::No, 100, true}},
         T::Infantry,
         30,
         true,
         1},
        {"no ammunition at all", {{E::Yes, E::Yes, E::Yes, 150, false, true}}, T::Infantry, 30, false, -1},
    };
    // Runs on across the cases so that no two guns share a name: the fourth case registers Gun3,
    // Gun4 and Gun5. A repeated name would mix up the configurations of different slots.
    int n = 0;
    for (const Case& c : cases) {
        Actor* a = Bot(0, {0, 0, 0});
        for (size_t i = 0; i < c.slots.size(); ++i) {
            const Slot& s = c.slots[i];
            // GunConfig takes the ratings for single soldiers and groups only, so the armour
            // rating is set on the next line.
            Weapon::Configuration config = GunConfig(s.infantry, s.group, s.range);
            config.effArmored = s.armored;
            const std::string name = "Gun" + std::to_string(n++);
            Gun(name, config);
            Arm(a, static_cast<int>(i), name);
        }
        // Each case starts from slot 0; otherwise "stays on slot 0" could not be checked.
        Draw(a, 0);
        for (size_t i = 0; i < c.slots.size(); ++i) {
            Weapon* w = a->weapons[i].Get();
            // The spare rounds decide the outcome. With them left, an empty Preferred gun is still
            // chosen when nothing loaded will do; without them even a gun rated Yes counts as
            // ineffective.
            if (c.slots[i].emptyMagazine || c.slots[i].noAmmo) w->ammo = 0;
            if (c.slots[i].noAmmo) a->spareAmmo[i] = 0;
        }
        ForcedAiTarget* t = Target({0, 0, c.range}, c.kind);
        AiActorController* brain = Brain(a);
        // No frame is run between arming and these checks, so the bot's own routines cannot switch
        // weapons first.
        EXPECT_EQ(brain->HasEffectiveWeaponAgainst(t), c.effective) << c.what;
        brain->SwitchToEffectiveWeapon(t);
        EXPECT_EQ(a->activeWeaponSlot, c.chosen < 0 ? 0 : c.chosen) << c.what;
        Destroy(a->object());
        Destroy(t->object());
        Frames(1);
    }
}

TEST_F(AimingTest, ABotWhoseOnlyEffectiveWeaponRunsDryDropsItsTargetAndTakesTheFirstLoadedSlot) {
    Gun("Rifle", GunConfig(E::Yes, E::No, 150));
    Gun("Launcher", GunConfig(E::No, E::No, 150));  // of no use against soldiers
    Actor* a = Bot(0, {0, 0, 0});
    Weapon* rifle = Arm(a, 0, "Rifle");
    Arm(a, 1, "Launcher");
    Draw(a, 0);
    ForcedAiTarget* t = Target({0, 1, 30});
    RunUntil(Time::time + 1.0f);
    AiActorController* brain = Brain(a);
    ASSERT_EQ(brain->target.Get(), t);
    // Both counts must go to zero. With spare rounds left the rifle would still be a candidate and
    // the target would be kept.
    rifle->ammo = 0;
    a->spareAmmo[0] = 0;
    RunUntil(Time::time + 1.0f);
    EXPECT_FALSE(brain->HasTarget());
    // The launcher is taken because it is loaded, not because it works: it is rated No against
    // this target.
    EXPECT_EQ(a->activeWeaponSlot, 1);
}

TEST_F(AimingTest, LeadAimsAheadOfACrossingTargetAndAboveForTheDrop) {
    // 100 m/s shots at a soldier crossing at 4 m/s, 50 m away: the flight takes
    // 0.5 s, so the aim leads by 2 m and rises by g/2 * 0.25 s² = 1.23 m.
    Weapon::Configuration config = GunConfig(E::Yes, E::Yes, 150);
    // The gun never stops to reload during the 24 s of firing.
    config.ammo = Weapon::BOTTOMLESS_MAGAZINE;
    Gun("Slow", config);
    Bullet("SlowBullet", 100.0f, 1.0f);
    // The bullet is set on the registered gun before Arm, so the bot's weapon already fires it.
    engine.templates.Get("Slow")->GetComponent<Weapon>()->configuration.projectileTemplate =
        TemplateRef{"SlowBullet"};

    Actor* a = Bot(0, {0, 0, 0});
    Arm(a, 0, "Slow");
    Draw(a, 0);
    Actor* runner = AddSoldier(1, {-10, 0, 50});
    Object& box = Box({0, 0.9f, 0}, {0.6f, 1.8f, 0.6f}, "RunnerHitbox", Hitbox::LAYER);
    box.AddComponent<Hitbox>()->parent = Ref<Hurtable>(runner);
    // Makes the box follow the runner, with {0, 0.9, 0} as its offset: 1.8 m high around 0.9 m, it
    // reaches from the feet to the head.
    box.transform().SetParent(&runner->transform(), false);
    BrainOf(runner)->velocity = {4, 0, 0};
    AiActorController* brain = Brain(a);
    // Set directly, so the test does not wait for the search to notice the runner.
    brain->SetTarget(runner);

    Vec3 sum(0.0f);
    int samples = 0;
    for (int frame = 0; frame < 60 * 24; ++frame) {
        // The body runs by its brain's velocity; past 10 m it starts a new crossing.
        Vec3 p = runner->transform().Position();
        // A crossing from -10 to 10 takes 5 s. The jump back keeps the range between 50 and 51 m,
        // so the flight time stays close to the 0.5 s the expected values are built on.
        if (p.x > 10) runner->transform().SetPosition({-10, p.y, p.z});
        Frames(1);
        // The first 3 s are left out while the first aim settles. After that every third frame
        // gives a sample, and the mean evens out the variation between them.
        if (frame > 180 && frame % 3 == 0) {
            sum += brain->WeaponLead();
            ++samples;
        }
    }
    const Vec3 mean = sum / static_cast<float>(samples);
    EXPECT_NEAR(mean.x, 2.0f, 0.15f);
    EXPECT_NEAR(mean.y, 0.5f * 9.81f * 0.25f, 0.15f);
    EXPECT_NEAR(mean.z, 0.0f, 0.15f);
    EXPECT_LT(runner->health, 100.0f - 5.0f) << "the lead puts shots on the runner";
}

TEST_F(AimingTest, LeadForTheDropFollowsTheSlantOfTheLineToATargetAboveOrBelow) {
    // With the errors off, the lead on a still target is the rise -g/2 τ'² with
    // τ' = τ / (û · ĝ): τ = r / speed, û toward the target, ĝ toward the target
    // raised by the drop over τ. 20 m/s shots, targets 50 m away.
    AiParameters::SetupParameters();
    const AiParameters easy = *AiParameters::PARAMETERS_EASY, normal = *AiParameters::PARAMETERS_NORMAL;
    for (AiParameters* p : {AiParameters::PARAMETERS_EASY, AiParameters::PARAMETERS_NORMAL})
        p->LEAD_SWAY_MAGNITUDE = p->LEAD_NOISE_MAGNITUDE = p->SWAY_MAGNITUDE = 0;
    Weapon::Configuration config = GunConfig(E::Yes, E::Yes, 150);
    config.projectileTemplate = TemplateRef{"SlowBullet"};
    Bullet("SlowBullet", 20.0f, 1.0f);
    Gun("Slow", config);
    Actor* a = Bot(0, {0, 0, 0});
    Arm(a, 0, "Slow");
    Draw(a, 0);
    struct Case {
        const char* name;
        Vec3 at;
        float rise;  // m, worked out by hand from the rule above
    } cases[] = {
        {"level", {0, 0, 50}, 42.18f},
        {"45 degrees above", {0, 35.3553f, 35.3553f}, 33.46f},
        {"45 degrees below", {0, -35.3553f, 35.3553f}, 48.61f},
        {"steeply above", {0, 48, 14}, 31.01f},
        {"steeply below", {0, -48, 14}, 35.99f},
    };
    for (const Case& c : cases) {
        ForcedAiTarget* t = Target(c.at);
        Brain(a)->SetTarget(t);
        const Vec3 lead = Brain(a)->WeaponLead();
        EXPECT_NEAR(lead.y, c.rise, 0.05f) << c.name;
        EXPECT_NEAR(lead.x, 0.0f, 1e-4f) << c.name;
        EXPECT_NEAR(lead.z, 0.0f, 1e-4f) << c.name;
        Destroy(t->object());
        Frames(1);
    }
    *AiParameters::PARAMETERS_EASY = easy;
    *AiParameters::PARAMETERS_NORMAL = normal;
}

// Shots spread and the aim wanders off the enemy: a mate on the line of fire
// holds the trigger short of the enemy, beside him and just past him, where
// the misses fly on; one well to the side of the enemy, or far past him, does not.
TEST_F(AimingTest, AFriendOnTheLineOfFireHoldsTheTriggerUpToPastTheEnemy) {
    struct Case {
        Vec3 friendAt;  // enemy at 30 m ahead
        bool fires;
    } cases[] = {{{0, 0, 20}, false},
                 {{0, 0, 27}, false},
                 {{0, 0, 34}, false},
                 {{4, 0, 30}, true},
                 {{0, 0, 50}, true}};
    Gun("Rifle", GunConfig(E::Yes, E::Yes, 150));
    for (const Case& c : cases) {
        Actor* a = Bot(0, {0, 0, 0});
        Arm(a, 0, "Rifle");
        Draw(a, 0);
        ForcedAiTarget* t = Target({0, 1, 30});
        Actor* mate = AddSoldier(0, c.friendAt);
        Object& body = Box(c.friendAt + Vec3(0, 1, 0), {0.6f, 2, 0.4f}, "FriendHitbox", Hitbox::LAYER);
        body.AddComponent<Hitbox>()->parent = Ref<Hurtable>(mate);
        // Once the first aim has settled (its error along the line of sight
        // can put the aim point short of the friend).
        RunUntil(Time::time + 2.0f);
        const size_t before = Events("fire").size();
        RunUntil(Time::time + 3.0f);
        EXPECT_EQ(Brain(a)->target.Get(), t);
        EXPECT_EQ(Events("fire").size() > before, c.fires) << c.friendAt.x << " " << c.friendAt.z;
        for (Object* o : {&a->object(), &t->object(), &mate->object(), &body}) Destroy(*o);
        Frames(1);
    }
}

// A soldier in the open fires a rocket with his own arm across its way: the
// rocket leaves his body and does not hurt him.
TEST_F(AimingTest, ARocketFiredInTheOpenSparesItsShooter) {
    Weapon::Configuration launcher = GunConfig(E::Yes, E::Preferred, 150);
    launcher.projectileTemplate = TemplateRef{"projectiles/Rocket"};
    launcher.ammo = 1;
    launcher.cooldown = 0.5f;
    Gun("Launcher", launcher);

    Actor* a = GripBot({0, 0, 0});
    Weapon* w = Arm(a, 0, "Launcher");
    Draw(a, 0);
    ASSERT_EQ(a->activeWeapon.Get(), w);
    ASSERT_LT(math::Distance(w->MuzzlePosition(), a->transform().FindDescendant("LeftLowerArm")->Position()),
              0.5f);
    w->Fire(math::Normalized(a->transform().Forward() + Vec3(0, -0.05f, 0)), false);
    w->StopFire();
    RunUntil(Time::time + 1.0f);
    EXPECT_FALSE(a->dead);
    EXPECT_FLOAT_EQ(a->health, Actor::MAX_HEALTH);
    const auto explosions = Events("explosion");
    ASSERT_EQ(explosions.size(), 1u) << "the rocket strikes the ground far ahead";
    const auto& pos = explosions[0]["pos"];
    EXPECT_GT(
        math::Distance(Vec3(pos[0].get<float>(), pos[1].get<float>(), pos[2].get<float>()), a->Position()),
        10.0f);
}

// The friendly-fire check looks past the bot's own hit boxes: a mate on the
// line of fire holds the trigger even with the bot's arm across the muzzle.
TEST_F(AimingTest, AMateOnTheLineOfFireHoldsTheTriggerPastTheBotsOwnArm) {
    Gun("Rifle", GunConfig(E::Yes, E::Yes, 150));
    Actor* a = GripBot({0, 0, 0});
    Arm(a, 0, "Rifle");
    Draw(a, 0);
    ForcedAiTarget* t = Target({0, 1.3f, 30});
    Actor* mate = AddSoldier(0, {0, 0, 20});
    Object& wall = Box({0, 1, 20}, {6, 4, 0.4f}, "FriendHitbox", Hitbox::LAYER);
    wall.AddComponent<Hitbox>()->parent = Ref<Hurtable>(mate);
    RunUntil(Time::time + 2.0f);
    const size_t before = Events("fire").size();
    RunUntil(Time::time + 3.0f);
    EXPECT_EQ(Brain(a)->target.Get(), t);
    EXPECT_EQ(Events("fire").size(), before) << "no shot through the mate";
    // Without the mate the same bot fires: its own arm never holds it back.
    Destroy(wall);
    Destroy(mate->object());
    Frames(1);
    RunUntil(Time::time + 2.0f);
    EXPECT_GT(Events("fire").size(), before);
}

// The shipped catalogue: a bot with any of the bots' primary weapons and the
// pistol fights with the primary beyond arm's length, and only the long
// rifles reach far.
TEST_F(AimingTest, ShippedPrimariesFightAtTheirRangesAndThePistolOnlyUpClose) {
    Catalogue();
    struct Case {
        float range;  // m
        bool pistol;  // the pistol is drawn rather than the primary
    } cases[] = {{5.0f, true}, {20.0f, false}, {40.0f, false}, {60.0f, false}};
    for (const char* primary : AiActorController::primaryWeaponNames) {
        for (const Case& c : cases) {
            Actor* a = BotCarrying(primary, "手枪");  // only the two guns under test
            ForcedAiTarget* t = Target({0, 0, c.range});
            const float reach = a->weapons[0]->configuration.effectiveRange;
            if (c.range < reach) {
                Brain(a)->SwitchToEffectiveWeapon(t);
                EXPECT_EQ(a->activeWeaponSlot, c.pistol ? 1 : 0) << primary << " at " << c.range;
            }
            EXPECT_GE(reach, 60.0f) << primary;
            Destroy(a->object());
            Destroy(t->object());
            Frames(1);
        }
    }
}

// The death line names the killer and the weapon it fired.
TEST_F(AimingTest, ADeathByGunfireNamesTheShooterAndTheWeapon) {
    Actor* enemy = nullptr;
    Actor* a = RiflemanFacingAnEnemy(enemy);
    RunUntil(Time::time + 10.0f);
    ASSERT_TRUE(enemy->dead);
    const auto deaths = Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["actor"], enemy->id);
    EXPECT_EQ(deaths[0]["killer"], a->id);
    EXPECT_EQ(deaths[0]["weapon"], "Rifle");
}

// A target that dies is dropped at the next keep-or-drop tick (every 0.2 s),
// and the trigger goes with it at the next weapon pass: nobody fires at a corpse.
TEST_F(AimingTest, ABotStopsShootingAtItsTargetOnceItIsDead) {
    Actor* enemy = nullptr;
    Actor* a = RiflemanFacingAnEnemy(enemy);
    AiActorController* brain = Brain(a);
    auto firesBy = [&] {
        size_t n = 0;
        for (const EventLogReader::Event& e : Events("fire")) n += e["actor"] == a->id;
        return n;
    };
    while (firesBy() == 0 && Time::time < 10.0f) Frames(1);
    ASSERT_GT(firesBy(), 0u) << "the bot took the enemy as its target and fires";
    ASSERT_EQ(brain->target.Get(), enemy);
    enemy->health = 1;
    enemy->Damage(5, 0, true, enemy->CenterPosition(), math::FORWARD, {});
    ASSERT_TRUE(enemy->dead);
    const float death = Time::time;
    while (brain->HasTarget() && Time::time < death + 1.0f) Frames(1);
    EXPECT_LE(Time::time, death + 0.2f + 0.02f) << "dropped at the next tick";
    RunUntil(death + 0.5f);  // the weapon pass that follows: 0.05 + 0.45 × 15 / 40 s at most
    const size_t firedByThen = firesBy();
    RunUntil(death + 4.0f);
    EXPECT_EQ(firesBy(), firedByThen) << "no shot at the corpse";
    EXPECT_FALSE(brain->fire);
    EXPECT_FALSE(brain->HasTarget());
}

// A rocket aimed at an enemy with a mate beside him stays in the tube: its
// blast would take the mate too. With the mate gone the bot fires.
TEST_F(AimingTest, AnExplodingShotIsHeldWhileAMateStandsInItsBlast) {
    Weapon::Configuration launcher = GunConfig(E::Yes, E::Yes, 150);
    launcher.projectileTemplate = TemplateRef{"projectiles/Rocket"};
    launcher.ammo = 5;
    launcher.cooldown = 0.5f;
    Gun("Launcher", launcher);
    Actor* a = Bot(0, {0, 0, 0});
    Arm(a, 0, "Launcher");
    Draw(a, 0);
    ASSERT_GT(AiActorController::BlastRange(*a->weapons[0]), 0.0f);
    ForcedAiTarget* t = Target({0, 1, 40});
    Actor* mate = AddSoldier(0, {3, 0, 40});
    RunUntil(Time::time + 4.0f);
    EXPECT_EQ(Brain(a)->target.Get(), t);
    EXPECT_TRUE(Events("fire").empty()) << "the mate is 3 m from the aim point";
    Destroy(mate->object());
    Frames(1);
    RunUntil(Time::time + 3.0f);
    EXPECT_FALSE(Events("fire").empty());
}

// At arm's length a bot that carries a wrench strikes with it; once the target
// is out of the wrench's reach it takes its gun again.
TEST_F(AimingTest, AtArmsLengthABotStrikesWithItsWrenchAndTakesItsGunAgainBeyond) {
    Catalogue();
    Actor* a = BotCarrying("突击步枪", "扳手");
    auto* wrench = dynamic_cast<MeleeWeapon*>(a->weapons[1].Get());
    ASSERT_TRUE(wrench);
    Draw(a, 0);
    ForcedAiTarget* t = Target({0.2f, 1, 1.2f});
    Object& box = scene().CreateObject("TargetBox", &t->object());
    box.SetLayer(Hitbox::LAYER);
    box.AddComponent<BoxCollider>()->SetSize({0.6f, 1.8f, 0.6f});
    box.AddComponent<Hitbox>()->parent = Ref<Hurtable>(t);
    RunUntil(Time::time + 4.0f);
    ASSERT_EQ(Brain(a)->target.Get(), t);
    EXPECT_EQ(a->activeWeaponSlot, 1) << "the wrench, not the rifle, at arm's length";
    EXPECT_GT(wrench->strikes, 0);
    EXPECT_GT(t->hits, 0);

    t->transform().SetPosition({0, 1, 12});
    RunUntil(Time::time + 2.0f);
    EXPECT_EQ(a->activeWeaponSlot, 0) << "out of reach: the rifle again";
    const int strikes = wrench->strikes;
    RunUntil(Time::time + 2.0f);
    EXPECT_EQ(wrench->strikes, strikes);
}

// A grenade bursts seconds after the throw: a mate walking toward where it
// will land holds it back although he is still far off; the same mate
// standing there lets it go.
TEST_F(AimingTest, AGrenadeIsHeldForAMateWalkingIntoWhereItWillBurst) {
    Weapon::Configuration grenade = GunConfig(E::Yes, E::Preferred, 40);
    grenade.projectileTemplate = TemplateRef{"projectiles/FragGrenade"};
    grenade.ammo = 3;
    grenade.cooldown = 1.0f;
    grenade.aiAllowedAimSpread = 3.0f;
    Gun("Grenade", grenade);
    struct Case {
        bool walks;
        bool throws;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        Actor* a = Bot(0, {0, 0, 0});
        Arm(a, 0, "Grenade");
        Draw(a, 0);
        ASSERT_TRUE(AiActorController::ThrowsGrenades(*a->weapons[0]));
        ASSERT_FLOAT_EQ(AiActorController::BlastRange(*a->weapons[0]), 5.0f) << "the shipped frag's reach";
        ForcedAiTarget* t = Target({0, 0, 18});
        Actor* mate = AddSoldier(0, {22, 0, 18});
        if (c.walks) BrainOf(mate)->WalkTo({0, 0, 18}, 3.0f);
        const size_t before = Events("fire").size();
        RunUntil(Time::time + 3.0f);
        EXPECT_GT(math::Distance(mate->Position(), t->transform().Position()), 12.5f)
            << "still beyond the blast and its margins";
        EXPECT_EQ(Events("fire").size() > before, c.throws) << (c.walks ? "walking" : "standing");
        for (Object* o : {&a->object(), &t->object(), &mate->object()}) Destroy(*o);
        Frames(1);
    }
}

// Shots leave in a cone: a mate a step beside the line halfway to the enemy
// holds the fire of a gun that sprays, not of an accurate one.
TEST_F(AimingTest, AMateBesideTheLineOfFireHoldsTheFireOfAGunThatSprays) {
    struct Case {
        const char* gun;
        float spread;  // rad
        bool fires;
    } cases[] = {{"Accurate", 0.0f, true}, {"Spraying", 0.06f, false}};
    for (const Case& c : cases) {
        Weapon::Configuration config = GunConfig(E::Yes, E::Yes, 150);
        config.spread = c.spread;
        Gun(c.gun, config);
        Actor* a = Bot(0, {0, 0, 0});
        Arm(a, 0, c.gun);
        Draw(a, 0);
        ForcedAiTarget* t = Target({0, 1, 30});
        Actor* mate = AddSoldier(0, {1.1f, 0, 15});
        RunUntil(Time::time + 2.0f);  // the first aim settles
        const size_t before = Events("fire").size();
        RunUntil(Time::time + 3.0f);
        EXPECT_EQ(Brain(a)->target.Get(), t);
        EXPECT_EQ(Events("fire").size() > before, c.fires) << c.gun;
        for (Object* o : {&a->object(), &t->object(), &mate->object()}) Destroy(*o);
        Frames(1);
    }
}

// The trigger is decided before the body pulls it, and a walking body moves on
// meanwhile: as the shot is about to leave, whatever it would burst on within
// its blast of the bot (a wall in front, one the muzzle already pokes into, an
// enemy stepping close, the ground a guided missile falls on before its motor
// lights) holds it; in the open it goes.
TEST_F(AimingTest, AnExplodingShotIsHeldAtLaunchWhenItWouldBurstWithinItsBlastOfTheBot) {
    struct Case {
        const char* what;
        const char* shot;
        Vec3 targetAt;
        float wallAt;  // m ahead of the bot, 0: none
        int layer;
        bool launches;
    } cases[] = {
        {"open", "projectiles/Rocket", {0, 1, 40}, 0.0f, Layers::LEVEL, true},
        {"wall ahead", "projectiles/Rocket", {0, 1, 40}, 2.5f, Layers::LEVEL, false},
        {"muzzle in the wall", "projectiles/Rocket", {0, 1, 40}, 0.7f, Layers::LEVEL, false},
        {"enemy ahead", "projectiles/Rocket", {0, 1, 40}, 2.0f, Hitbox::LAYER, false},
        {"grenade into a wall it pokes into",
         "projectiles/FragGrenade",
         {0, 1, 20},
         0.7f,
         Layers::LEVEL,
         false},
        {"missile from a wall it pokes into",
         "projectiles/JavelinMissile",
         {0, 8, 40},
         0.7f,
         Layers::LEVEL,
         false},
        {"missile into a soldier ahead",
         "projectiles/JavelinMissile",
         {0, 8, 40},
         2.5f,
         Hitbox::LAYER,
         false},
        {"missile aimed low", "projectiles/JavelinMissile", {0, 0.5f, 12}, 0.0f, Layers::LEVEL, false},
        {"missile aimed up", "projectiles/JavelinMissile", {0, 8, 40}, 0.0f, Layers::LEVEL, true}};
    for (const Case& c : cases) {
        Weapon::Configuration launcher = GunConfig(E::Yes, E::Yes, 150);
        launcher.projectileTemplate = TemplateRef{c.shot};
        launcher.ammo = 5;
        Gun(c.what, launcher);
        Actor* a = GripBot({0, 0, 0});  // the muzzle at the shoulder, the arm ahead of it
        Arm(a, 0, c.what);
        Draw(a, 0);
        ForcedAiTarget* t = Target(c.targetAt);
        // The aim settles on the target while a mate by it holds the trigger
        // (a missile fired here, with no lock, would fly home onto the bot).
        Actor* mate = AddSoldier(0, c.targetAt + Vec3(0, 0, 4));
        RunUntil(Time::time + 2.0f);
        AiActorController* brain = Brain(a);
        ASSERT_EQ(brain->target.Get(), t) << c.what;
        Object *wall = nullptr, *owner = nullptr;
        if (c.wallAt > 0.0f) {
            wall = &Box({0, 1.2f, c.wallAt}, {4, 2.4f, 0.6f}, "Wall", c.layer);
            if (c.layer == Hitbox::LAYER) {
                Actor* enemy = AddSoldier(1, {5, 0, 30});
                wall->AddComponent<Hitbox>()->parent = Ref<Hurtable>(enemy);
                owner = &enemy->object();
            }
            Physics::SyncTransforms();
        }
        Weapon* w = a->activeWeapon.Get();
        ASSERT_TRUE(w && !a->dead) << c.what;
        for (float until = Time::time + 3.0f; !w->CanFire() && Time::time < until;) Frames(1);
        ASSERT_TRUE(w->CanFire()) << c.what;
        mate->DamageBy({-1, "fall"}, Actor::MAX_HEALTH, 0.0f, true, mate->Position(), Vec3(0.0f), Vec3(0.0f));
        ASSERT_TRUE(mate->dead);
        brain->fire = true;  // as decided a moment before, with nothing in the way
        EXPECT_EQ(brain->Fire(), c.launches) << c.what;
        brain->fire = false;  // nothing leaves: a missile with no lock would fly home onto the bot
        for (Object* o : {&a->object(), &t->object(), &mate->object(), wall, owner})
            if (o) Destroy(*o);
        Frames(1);
    }
}

// The trigger is decided up to half a second apart: a mate who steps into the
// line of fire meanwhile stops the very shot the body is about to fire.
TEST_F(AimingTest, AMateWhoStepsIntoTheLineStopsTheShotTheBodyIsAboutToFire) {
    Gun("Rifle", GunConfig(E::Yes, E::Yes, 150));
    Actor* a = Bot(0, {0, 0, 0});
    Arm(a, 0, "Rifle");
    Draw(a, 0);
    ForcedAiTarget* t = Target({0, 1, 30});
    RunUntil(Time::time + 2.0f);
    AiActorController* brain = Brain(a);
    ASSERT_EQ(brain->target.Get(), t);
    brain->fire = true;
    ASSERT_TRUE(brain->Fire()) << "nobody in the way";
    brain->fire = false;
    Actor* mate = AddSoldier(0, {5, 0, 15});
    // He steps in beside where the aim points now, 15 m out (the aim wanders
    // about the enemy).
    const Vec3 onLine = a->WeaponMuzzlePosition() + math::Normalized(brain->FacingDirection()) * 15.0f;
    mate->transform().SetPosition(mate->Position() + (onLine + Vec3(0.3f, 0, 0) - mate->CenterPosition()));
    brain->fire = true;  // as decided a moment before, with nobody in the way
    EXPECT_FALSE(brain->Fire());
}

// A bot carrying a wrench sprints at an enemy near it who looks away or is
// reloading, holding its rifle's fire on the way in; an enemy facing it with
// a loaded gun, one too far off, or a bot with no wrench gets the rifle.
TEST_F(AimingTest, AWrenchCarrierRushesAnEnemyWhoLooksAwayOrReloadsAndHoldsItsFire) {
    Catalogue();
    struct Case {
        const char* what;
        float distance;  // m
        bool looksAway, reloads, wrench, rush;
    };
    const Case cases[] = {
        {"looks away", 8, true, false, true, true},
        {"faces the bot", 8, false, false, true, false},
        {"faces the bot, reloading", 8, false, true, true, true},
        {"looks away, too far", 20, true, false, true, false},
        {"looks away, no wrench", 8, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Actor* a = BotCarrying("突击步枪", c.wrench ? "扳手" : nullptr);
        Draw(a, 0);
        Actor* enemy = AddSoldier(1, {0, 0, c.distance});
        enemy->SpawnWeapon(WeaponManager::EntryNamed("突击步枪"), 0);
        Draw(enemy, 0);
        BrainOf(enemy)->facing = c.looksAway ? Vec3(1, 0, 0.3f) : Vec3(0, 0, -1);
        Object& box = Box({0, 1, c.distance}, {0.6f, 2, 0.6f}, "EnemyHitbox", Hitbox::LAYER);
        box.AddComponent<Hitbox>()->parent = Ref<Hurtable>(enemy);
        Weapon* rifle = a->weapons[0].Get();
        const int loaded = rifle->ammo;
        for (int i = 0; i < 40 && Brain(a)->target.Get() != enemy; ++i) Frames(6);
        ASSERT_EQ(Brain(a)->target.Get(), enemy);
        if (c.reloads) enemy->activeWeapon->reloading = true;
        RunUntil(Time::time + 1.5f);
        EXPECT_EQ(Brain(a)->meleeRush, c.rush);
        if (c.rush) {
            EXPECT_LT(math::Distance(Brain(a)->lastGotoPoint, enemy->Position()), 0.5f)
                << "heads for the enemy";
            EXPECT_TRUE(Brain(a)->IsSprinting());
            EXPECT_EQ(rifle->ammo, loaded) << "no shot on the way in";
            // The enemy turns round with a loaded gun: the rush is off.
            BrainOf(enemy)->facing = {0, 0, -1};
            enemy->activeWeapon->reloading = false;
            RunUntil(Time::time + 0.5f);
            EXPECT_FALSE(Brain(a)->meleeRush);
        } else {
            EXPECT_LT(rifle->ammo, loaded) << "shoots instead";
        }
        Destroy(a->object());
        Destroy(enemy->object());
        Destroy(box);
        Frames(2);
    }
}
