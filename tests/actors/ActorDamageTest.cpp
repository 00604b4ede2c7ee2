// Health, balance, healing and death of the real soldier body.
#include "ActorFixture.h"
#include "actors/ColorScheme.h"
#include "actors/Hitbox.h"
#include "platform/physics/Collider.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"
#include "weapons/Projectile.h"

using ActorDamageTest = ActorFixture;

namespace {
// Gives null both for a bone the skeleton lacks and for a bone without a hitbox, so callers assert
// the result before they use it.
Hitbox* HitboxOn(Transform* bone) {
    return bone ? bone->object().GetComponent<Hitbox>() : nullptr;
}
}  // namespace

// The hitbox is called directly, so no flight or collision takes part. Health falls by damage
// times the part's multiplier: the head leaves 100 - 20 × 2 = 60, an upper arm 100 - 20 × 0.6 =
// 88. Balance falls by the plain 30 on every part, to 70.
TEST_F(ActorDamageTest, ProjectileHitsScaleHealthDamageByTheBodyPart) {
    // A shot of 20 damage and 30 balance damage on each part of the authored body.
    struct Case {
        HumanBone bone;
        float multiplier;
    } cases[] = {
        {HumanBone::Head, 2.0f},         {HumanBone::Chest, 1.0f},         {HumanBone::Spine, 1.0f},
        {HumanBone::Hips, 1.0f},         {HumanBone::LeftUpperArm, 0.6f},  {HumanBone::RightLowerArm, 0.6f},
        {HumanBone::LeftUpperLeg, 0.6f}, {HumanBone::RightLowerLeg, 0.6f},
    };
    Object& shot = scene().CreateObject("Shot");
    shot.transform().SetRotation(math::LookRotation({1, 0, 0}));
    auto* p = shot.AddComponent<Projectile>();
    p->SetEnabled(false);  // a stand-in: only its numbers are read
    p->configuration.damage = 20.0f;
    p->configuration.balanceDamage = 30.0f;
    p->configuration.impactForce = 0.0f;
    for (const Case& c : cases) {
        // A fresh body for each part, since the expected values all count down from full health
        // and balance.
        Actor* a = AddBody(0, {0, 0, 0});
        Hitbox* h = HitboxOn(Bone(a, c.bone));
        ASSERT_TRUE(h) << HumanBoneName(c.bone);
        EXPECT_EQ(h->parent.Get(), a) << HumanBoneName(c.bone);
        EXPECT_EQ(h->object().Layer(), Hitbox::LAYER);
        ASSERT_TRUE(h->ProjectileHit(*p, Bone(a, c.bone)->Position()));
        EXPECT_FLOAT_EQ(a->health, 100.0f - 20.0f * c.multiplier) << HumanBoneName(c.bone);
        EXPECT_FLOAT_EQ(a->balance, 70.0f) << "balance damage takes no multiplier";
        Destroy(a->object());
        Frames(1);
    }
}

TEST_F(ActorDamageTest, ARealShotFindsTheHitCollidersWhereTheAnimatorPutThem) {
    Actor* a = AddBody(0, {0, 0, 0});
    Frames(20);  // posed
    // Read only after the frames above have posed the skeleton; a point taken earlier could miss
    // the head's final place.
    const Vec3 head = Bone(a, HumanBone::Head)->Position() + Vec3(0, 0.1f, 0);
    auto proto = std::make_unique<Prototype>();
    auto* p = proto->Create("Bullet").AddComponent<Projectile>();
    p->configuration.speed = 300.0f;
    p->configuration.damage = 20.0f;
    p->configuration.balanceDamage = 0.0f;
    p->configuration.impactForce = 0.0f;
    engine.templates.Add("Bullet", std::move(proto));
    // From behind, where the rifle and arms are not in the way.
    Object* o = Instantiate(TemplateRef{"Bullet"}, head + Vec3(0, 0, 20), math::LookRotation({0, 0, -1}));
    ASSERT_TRUE(o);
    // At 300 m/s and 60 frames a second the bullet covers about 50 m in 10 frames, more than
    // enough for the 20 m to the head.
    Frames(10);
    EXPECT_FLOAT_EQ(a->health, 60.0f) << "a head shot counts double";
}

// Balance starts at 100 and may go below zero: 150 damage leaves -50 and 200 leaves -100, with no
// clamp at 0. The 5 health damage is far from lethal, so a fall here comes from balance alone.
TEST_F(ActorDamageTest, BalanceDamageKnocksOverAndRecovers) {
    struct Case {
        float balanceDamage;
        float balanceAfter;
        bool knockedOver;
    } cases[] = {{20, 80, false}, {150, -50, true}, {200, -100, true}};
    for (const Case& c : cases) {
        Actor* a = AddBody(0, {0, 0, 0});
        Frames(10);
        EXPECT_TRUE(a->Damage(5, c.balanceDamage, false, a->CenterPosition(), math::FORWARD, Vec3(0.0f)));
        // Compared before another frame runs, because balance regrows by about 0.17 a frame and
        // the exact match would fail.
        EXPECT_FLOAT_EQ(a->balance, c.balanceAfter) << c.balanceDamage;
        EXPECT_EQ(a->fallenOver, c.knockedOver) << c.balanceDamage;
        if (c.knockedOver) {
            EXPECT_TRUE(a->ragdoll->IsRagdoll());
            // The knock-over adds an upward push of 100 to the (zero) impact; the
            // joints share it with the whole body.
            Frames(1);
            EXPECT_GT(a->ragdoll->Velocity().y, 1.0f) << c.balanceDamage;
            // 10 balance a second while alive, even lying down.
            float before = a->balance;
            Frames(60);
            EXPECT_NEAR(a->balance, before + 10.0f, 0.3f);
        }
        Destroy(a->object());
        Frames(1);
    }
}

// The 300 balance damage would fell a standing soldier, but one already down must not start a
// second fall. Damage still returns true and its impact still reaches the ragdoll.
TEST_F(ActorDamageTest, AHitOnALyingBodyOnlyPushesIt) {
    Actor* a = AddBody(0, {0, 0, 0});
    Frames(5);
    a->FallOver();
    Frames(2);
    // Both values are noted once the first fall is under way, so a second knock-over would show as
    // one more StartRagdoll call or a later end time for the fall.
    auto before = Brain(a)->Count("StartRagdoll");
    float fallStarted = a->fallAction.end;
    EXPECT_TRUE(a->Damage(10, 300, false, a->CenterPosition(), math::FORWARD, Vec3(0, 0, 500)));
    EXPECT_EQ(Brain(a)->Count("StartRagdoll"), before) << "not knocked over again";
    EXPECT_EQ(a->fallAction.end, fallStarted);
    Frames(1);
    EXPECT_GT(a->ragdoll->Velocity().z, 1.0f) << "the impact pushes the ragdoll";
}

TEST_F(ActorDamageTest, FlinchSetsTheAnimatorAndDipsTheAim) {
    Actor* a = AddBody(0, {0, 0, 0});
    Frames(5);
    a->Damage(25, 0, false, a->CenterPosition(), math::FORWARD, Vec3(0.0f));
    EXPECT_FLOAT_EQ(a->health, 75.0f);
    // Only the range is checked, not an exact value: the sideways flinch may go either way, up to
    // 2.
    float x = AnimatorOf(a)->GetFloat("hurt x");
    EXPECT_GE(x, -2.0f);
    EXPECT_LE(x, 2.0f);
    EXPECT_FALSE(a->hurtAction.TrueDone());
    // The IK weight dips to 0.5 in the first fifth of the 0.6 s flinch and comes back.
    RunUntil(Time::time + 0.12f);
    EXPECT_NEAR(a->ik->weight, 0.5f, 0.05f);
    RunUntil(Time::time + 0.5f);
    EXPECT_NEAR(a->ik->weight, 1.0f, 0.05f);
}

// Damage returns false when it is refused, and then the brain must hear nothing of it. Two
// refusals are covered: a body not yet spawned, and an occupant of an enclosed seat hit by
// something that does not pierce.
TEST_F(ActorDamageTest, RefusedDamageChangesNothing) {
    Actor* a = AddBody(0, {0, 0, 0}, true, false);  // never spawned: dead
    EXPECT_FALSE(a->Damage(10, 10, true, {}, math::FORWARD, {}));
    EXPECT_TRUE(Brain(a)->calls.empty()) << "no notification for refused damage";
    // Not in the battle yet: neither drawn nor in the way of shots.
    EXPECT_FALSE(a->skinnedRenderer->Enabled());
    for (const Ref<Collider>& c : a->hitboxColliders) EXPECT_FALSE(c->Enabled());
    a->SpawnAt({0, 0, 0});
    // Checked with no frame in between: SpawnAt itself must turn on the mesh and the hit
    // colliders, not a later update.
    EXPECT_TRUE(a->skinnedRenderer->Enabled());
    for (const Ref<Collider>& c : a->hitboxColliders) EXPECT_TRUE(c->Enabled());
    Object& seatObject = scene().CreateObject("Seat");
    auto* seat = seatObject.AddComponent<Seat>();
    seat->enclosed = true;
    seat->type = Seat::SeatType::Driver;
    ASSERT_TRUE(a->EnterSeat(seat));
    EXPECT_FALSE(a->Damage(50, 200, false, {}, math::FORWARD, {})) << "enclosed, not piercing";
    EXPECT_TRUE(a->Damage(50, 200, true, {}, math::FORWARD, {}));
    // Also shows that the refused hit took nothing, since 100 - 50 = 50 accounts for the piercing
    // hit alone.
    EXPECT_FLOAT_EQ(a->health, 50.0f);
    EXPECT_FLOAT_EQ(a->balance, 100.0f) << "an enclosed occupant loses health only";
    EXPECT_FALSE(a->fallenOver);
}

// One resupply gives 30 health, capped at 100: 50 becomes 80, while 90 stops at 100 instead of
// 120. The return value tells whether anything was healed, so it is false at full health and for
// the dead.
TEST_F(ActorDamageTest, HealingUpToFull) {
    Actor* a = AddBody(0, {0, 0, 0});
    a->health = 90;
    EXPECT_TRUE(a->ResupplyHealth());
    EXPECT_FLOAT_EQ(a->health, 100.0f);
    EXPECT_FALSE(a->ResupplyHealth()) << "nothing to heal at full health";
    a->health = 50;
    EXPECT_TRUE(a->ResupplyHealth());
    EXPECT_FLOAT_EQ(a->health, 80.0f);
    a->Damage(200, 0, true, {}, math::FORWARD, {});
    EXPECT_FALSE(a->ResupplyHealth()) << "the dead are not healed";
}

TEST_F(ActorDamageTest, ExactlyLethalDamageKills) {
    // Damage equal to the health left kills; a hair less leaves the soldier standing.
    struct Case {
        float health, damage;
        bool dies;
    } cases[] = {{100, 100, true}, {100, 99.99f, false}, {35, 35, true}, {0.5f, 0.5f, true}, {35, 34, false}};
    for (const Case& c : cases) {
        Actor* a = AddBody(0, {0, 0, 0});
        // Set after spawning, which gives full health and would overwrite it.
        a->health = c.health;
        // With no balance damage, only the health left decides the result. For example 100 - 99.99
        // leaves 0.01, which is still alive, while 35 - 35 leaves 0 and kills.
        a->Damage(c.damage, 0, true, a->CenterPosition(), math::FORWARD, {});
        EXPECT_EQ(a->dead, c.dies) << c.health << " health, " << c.damage << " damage";
    }
}

TEST_F(ActorDamageTest, ARigidBodyStrikeTakesTwentyHealthKnocksOverAndPushesAlongItsMotion) {
    struct Case {
        Vec3 velocity;          // m/s of the striking body
        float mass;             // kg
        Vec3 direction, force;  // what the struck soldier is told: along the motion, v × m × 0.01
    } cases[] = {
        {{0, 0, 6}, 500, {0, 0, 1}, {0, 0, 30}},
        {{3, 0, -4}, 200, {0.6f, 0, -0.8f}, {6, 0, -8}},
        {{0, 0, 0}, 1000, {0, 0, 0}, {0, 0, 0}},  // a body at rest: no direction, no push
    };
    for (const Case& c : cases) {
        Actor* a = AddBody(1, {0, 0, 0});
        Object& crate = scene().CreateObject("Crate");
        // Kept 3 m from the soldier so that it never touches him; the strike is the direct
        // RigidbodyHit call below, and a real contact could add a second one.
        crate.transform().SetPosition({0, 1, -3});
        crate.AddComponent<BoxCollider>()->SetSize({1, 1, 1});
        auto* rb = crate.AddComponent<Rigidbody>();
        rb->mass = c.mass;
        rb->useGravity = false;
        Frames(1);
        // Set just before the hit with no frame in between, so the velocity the hitbox reads is
        // exactly the one in the table.
        rb->SetVelocity(c.velocity);
        Hitbox* spine = HitboxOn(Bone(a, HumanBone::Spine));
        ASSERT_TRUE(spine);
        const Vec3 at = a->CenterPosition();
        EXPECT_TRUE(spine->RigidbodyHit(*rb, at));
        EXPECT_FLOAT_EQ(a->health, 80.0f) << "mass " << c.mass;
        EXPECT_TRUE(a->fallenOver) << "200 balance damage knocks anyone over";
        // Exactly one notification, asserted because the next line takes element 0 and would read
        // past the end of an empty list.
        ASSERT_EQ(Brain(a)->damages.size(), 1u);
        const ScriptedBrain::Damage& d = Brain(a)->damages[0];
        EXPECT_FLOAT_EQ(d.health, 20.0f);
        EXPECT_FLOAT_EQ(d.balance, 200.0f);
        EXPECT_EQ(d.point, at);
        EXPECT_LT(math::Distance(d.direction, c.direction), 1e-5f) << c.velocity.x << " " << c.velocity.z;
        EXPECT_LT(math::Distance(d.impactForce, c.force), 1e-3f) << c.velocity.x << " " << c.velocity.z;
        Destroy(crate);
        Destroy(a->object());
        Frames(1);
    }
}

// Follows one soldier through a whole life: spawn, death, the body coming to rest, and respawn.
// The steps share state, so their order matters: the rifle pointer and the living list taken
// before the death are checked again after it.
TEST_F(ActorDamageTest, DeathDropsWeaponsScoresAndLiesDown) {
    AddRifleTemplate("RIFLE");
    AddRifleTemplate("PISTOL");
    // Left unspawned so that the loadout can be filled in first; SpawnAt is what hands out the
    // weapons.
    Actor* red = AddBody(1, {0, 0, 0}, true, false);
    Actor* blue = AddBody(0, {5, 0, 0});
    Brain(red)->loadout.primary = Entry("RIFLE");
    Brain(red)->loadout.secondary = Entry("PISTOL");
    red->SpawnAt({0, 0, 0});
    Frames(10);
    ASSERT_TRUE(red->weapons[0] && red->weapons[1]);
    Weapon* rifle = red->weapons[0].Get();
    // Bound as a reference and not copied, so the count after the death reads the list as it is
    // then.
    const auto& alive = ActorManager::AliveActorsOnTeam(1);
    EXPECT_EQ(std::count(alive.begin(), alive.end(), Ref<Actor>(red)), 1);

    // An absolute time, unlike the later call that adds to Time::time. Dying at about 4 s makes
    // the death stamp clearly different from zero or the spawn time.
    RunUntil(4.0f);
    EXPECT_TRUE(red->Damage(150, 0, true, red->CenterPosition(), math::FORWARD, Vec3(0, 0, 100)));
    EXPECT_TRUE(red->dead);
    EXPECT_FLOAT_EQ(red->deathTimestamp, Time::time);
    EXPECT_EQ(std::count(alive.begin(), alive.end(), Ref<Actor>(red)), 0) << "off the living list";
    // The brain logs its calls in order, so Die comes first and DisableInput is the very last.
    EXPECT_EQ(Brain(red)->calls.back(), "DisableInput");
    EXPECT_EQ(Brain(red)->calls[Brain(red)->calls.size() - 2], "Die");
    EXPECT_FALSE(rifle->transform().IsChildOf(red->transform())) << "weapons fall to the ground";
    EXPECT_FALSE(red->activeWeapon);
    EXPECT_EQ(ScoreUi::instance->blueKills, 1) << "a red death scores for blue";
    EXPECT_EQ(ScoreUi::instance->redKills, 0);
    EXPECT_TRUE(AnimatorOf(red)->GetBool("dead"));
    EXPECT_FALSE(AnimatorOf(red)->Enabled());
    EXPECT_TRUE(red->ragdoll->IsRagdoll());
    // Team colours stay on both meshes.
    EXPECT_EQ(red->skinnedRenderer->color, ColorScheme::TeamColor(1));
    EXPECT_EQ(red->skinnedRendererRagdoll->color, ColorScheme::TeamColor(1));
    EXPECT_EQ(blue->skinnedRenderer->color, ColorScheme::TeamColor(0));
    // The body falls and lies: head and hips near the ground, never standing.
    RunUntil(Time::time + 3.0f);
    Transform* head = red->ragdoll->HumanBoneTransform(HumanBone::Head);
    // Compare the standing check at the end of the test, where the head must be above 1.4 m.
    EXPECT_LT(head->Position().y, 0.6f);
    EXPECT_LT(red->Position().y, 0.5f);
    EXPECT_LT(math::Length(red->Velocity()), 0.5f) << "at rest";
    // A corpse refuses further damage, so a second hit cannot kill, or score, twice.
    EXPECT_FALSE(red->Damage(10, 0, true, {}, math::FORWARD, {}));

    // The next spawn brings him back whole and standing, with a fresh loadout.
    Brain(red)->calls.clear();
    red->SpawnAt({0, 0, 5});
    EXPECT_EQ(Brain(red)->calls.front(), "SwitchedToWeapon");
    // Input comes back only after the weapon has been chosen, and SpawnAt is reported last, when
    // the soldier is ready.
    EXPECT_EQ(std::vector<std::string>(Brain(red)->calls.end() - 2, Brain(red)->calls.end()),
              (std::vector<std::string>{"EnableInput", "SpawnAt"}));
    EXPECT_FALSE(red->dead);
    EXPECT_FLOAT_EQ(red->health, 100.0f);
    EXPECT_FLOAT_EQ(red->balance, 100.0f);
    EXPECT_EQ(red->ragdoll->state, ActiveRaggy::State::Animate);
    EXPECT_TRUE(AnimatorOf(red)->Enabled());
    EXPECT_FALSE(AnimatorOf(red)->GetBool("dead"));
    // A zero weight takes the ragdoll layer out of the blend, so the ordinary animation poses the
    // body again.
    EXPECT_FLOAT_EQ(AnimatorOf(red)->GetLayerWeight(Actor::RAGDOLL_ANIMATION_LAYER), 0.0f);
    EXPECT_TRUE(red->skinnedRenderer->Enabled());
    EXPECT_TRUE(red->weapons[0] && red->weapons[0].Get() != rifle);
    Frames(30);
    EXPECT_GT(Bone(red, HumanBone::Head)->Position().y, 1.4f) << "standing again";
}

// Being seated changes the parent, the collider layer, the target type and the seat's own
// occupancy. Dying and respawning must undo all four, or the new life would still ride in the car.
TEST_F(ActorDamageTest, ASoldierKilledInASeatComesBackOutOfIt) {
    Object& vehicle = scene().CreateObject("Car");
    vehicle.AddComponent<Vehicle>();
    Object& seatObject = scene().CreateObject("Seat", &vehicle);
    auto* seat = seatObject.AddComponent<Seat>();  // a passenger seat
    Actor* a = AddBody(0, {0, 0, 0});
    ASSERT_TRUE(a->EnterSeat(seat));
    EXPECT_EQ(a->GetTargetType(), Actor::TargetType::Unarmored) << "judged as its vehicle";
    EXPECT_EQ(a->hitboxColliders.front()->object().Layer(), Hitbox::SEATED_LAYER);
    // No frame runs between the death and the respawn, so leaving the seat cannot rely on a later
    // update: these two calls must do all of it.
    a->Damage(200, 0, true, {}, math::FORWARD, {});
    a->SpawnAt({10, 0, 0});
    EXPECT_FALSE(a->IsSeated());
    EXPECT_FALSE(seat->IsOccupied());
    EXPECT_EQ(a->transform().Parent(), nullptr) << "no longer carried by the vehicle";
    EXPECT_NEAR(math::Distance(a->transform().Position(), {10, 0, 0}), 0.0f, 1e-4f);
    for (const Ref<Collider>& c : a->hitboxColliders) EXPECT_EQ(c->object().Layer(), Hitbox::LAYER);
    EXPECT_EQ(a->GetTargetType(), Actor::TargetType::Infantry);
}
