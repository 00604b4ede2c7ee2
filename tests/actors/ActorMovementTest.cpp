// Facing, the walk blend, crouching and keeping bot bodies on the ground.
#include "ActorFixture.h"

using ActorMovementTest = ActorFixture;

TEST_F(ActorMovementTest, TheBodyTurnsOnlyForAimBeyondFiftyDegrees) {
    struct Case {
        float aim;   // degrees of yaw the brain aims at, from the body's facing 0
        float body;  // yaw the body ends at
    } cases[] = {{40, 0}, {-40, 0}, {50, 0}, {70, 20}, {-70, -20}, {120, 70}};
    for (const Case& c : cases) {
        Actor* a = AddBody(0, {0, 0, 0});
        Brain(a)->TurnTo(Direction(c.aim) + Vec3(0, 0.3f, 0));  // pitch does not count
        Frames(3);
        EXPECT_NEAR(Yaw(a), c.body, 0.1f) << "aim " << c.aim;
        // The aim point: 100 m along the aim and the authored side offset to its right.
        a->aimSideOffset = 55.0f;
        Frames(1);
        Vec3 f = Brain(a)->facing;
        Vec3 expected =
            a->transform().Position() + 100.0f * f + 55.0f * math::Normalized(math::Cross(math::UP, f));
        EXPECT_LT(math::Distance(a->ik->aimPoint, expected), 0.01f);
        Destroy(a->object());
        Frames(1);
    }
}

TEST_F(ActorMovementTest, WalkingMovesTheBodyAndDrivesTheBlend) {
    Actor* a = AddBody(0, {0, 0, 0});
    Brain(a)->velocity = {0, 0, 3};
    Frames(60);
    EXPECT_NEAR(a->transform().Position().z, 3.0f, 0.1f) << "velocity × time";
    EXPECT_NEAR(a->transform().Position().y, 0.0f, 0.01f);
    EXPECT_TRUE(AnimatorOf(a)->GetBool("moving"));
    EXPECT_NEAR(AnimatorOf(a)->GetFloat("movement y"), 3.0f, 0.05f);
    EXPECT_NEAR(AnimatorOf(a)->GetFloat("movement x"), 0.0f, 0.05f);
    EXPECT_NEAR(a->movement.y, 3.0f, 0.05f);
    Brain(a)->sprint = true;
    Frames(1);
    EXPECT_TRUE(AnimatorOf(a)->GetBool("sprinting"));
    Brain(a)->velocity = Vec3(0.0f);
    Frames(60);
    EXPECT_FALSE(AnimatorOf(a)->GetBool("moving"));
    EXPECT_TRUE(a->StandingStill());
    EXPECT_NEAR(a->movement.y, 0.0f, 0.05f) << "standing still blends back to the idle";
}

TEST_F(ActorMovementTest, BackingUpKeepsFacingForward) {
    Actor* a = AddBody(0, {0, 0, 0});
    Brain(a)->velocity = {0.5f, 0, -2};
    Frames(90);
    EXPECT_LT(a->movement.y, -1.5f) << "a negative walk blend";
    EXPECT_LT(AnimatorOf(a)->GetFloat("movement y"), -1.5f);
    // The body turns toward the reverse of its walk: it backs up facing forward.
    Vec3 reverse = math::Normalized(Vec3(-0.5f, 0, 2));
    EXPECT_GT(math::Dot(a->transform().Forward(), reverse), 0.99f);
    EXPECT_LT(a->transform().Position().z, -2.5f);
}

TEST_F(ActorMovementTest, NotOnGroundFreezesWalkAndPlaceButNotFacingOrWeapon) {
    AddRifleTemplate("RIFLE");
    Actor* a = AddBody(0, {0, 0, 0}, true, false);
    Brain(a)->loadout.primary = Entry("RIFLE");
    a->SpawnAt({0, 0, 0});
    Frames(20);
    Brain(a)->velocity = {0, 0, 2};
    Frames(20);
    const Vec3 at = a->transform().Position();
    const float blend = AnimatorOf(a)->GetFloat("movement y");
    Brain(a)->onGround = false;
    Brain(a)->TurnTo(Direction(90));
    Brain(a)->velocity = {3, 0, 0};
    Brain(a)->fire = true;
    Frames(30);
    EXPECT_EQ(a->transform().Position(), at) << "no move and no ground snap";
    EXPECT_FLOAT_EQ(AnimatorOf(a)->GetFloat("movement y"), blend) << "the walk blend holds";
    EXPECT_NEAR(Yaw(a), 40.0f, 0.5f) << "facing still follows the aim";
    EXPECT_GT(a->activeWeapon->shotsFired, 0) << "the weapon still fires";
    EXPECT_FALSE(a->fallenOver);
}

TEST_F(ActorMovementTest, CrouchingWaitsForTheBrainToStand) {
    Actor* a = AddBody(0, {0, 0, 0});
    Brain(a)->CrouchDown();
    Frames(3);
    EXPECT_FLOAT_EQ(AnimatorOf(a)->GetLayerWeight(Actor::CROUCH_ANIMATION_LAYER), 1.0f);
    EXPECT_TRUE(AnimatorOf(a)->GetBool("crouched"));
    EXPECT_EQ(Brain(a)->Count("StartCrouch"), 1) << "once per crouch";
    Brain(a)->mayStandUp = false;
    Brain(a)->StandUp();
    Frames(3);
    EXPECT_TRUE(AnimatorOf(a)->GetBool("crouched")) << "the brain keeps it down";
    EXPECT_TRUE(a->wasCrouching);
    Brain(a)->mayStandUp = true;
    Frames(1);
    EXPECT_FALSE(AnimatorOf(a)->GetBool("crouched"));
    EXPECT_FLOAT_EQ(AnimatorOf(a)->GetLayerWeight(Actor::CROUCH_ANIMATION_LAYER), 0.0f);
}

TEST_F(ActorMovementTest, BotsFollowTheGroundAndFallOffLedges) {
    // A 1 m step down at z = 2, and a 5 m drop at z = 2 on the other lane (x = 10).
    AddBlock({0, 0.5f, -2}, {4, 1, 8});   // top 1 m, z -6..2
    AddBlock({10, 2.5f, -2}, {4, 5, 8});  // top 5 m
    struct Case {
        float x, top;
        bool falls;
    } cases[] = {{0, 1, false}, {10, 5, true}};
    for (const Case& c : cases) {
        Actor* a = AddBody(0, {c.x, c.top, 0});
        Frames(5);
        EXPECT_NEAR(a->transform().Position().y, c.top, 0.01f) << "snapped onto the block";
        Brain(a)->velocity = {0, 0, 2};
        RunUntil(Time::time + 2.0f);
        EXPECT_EQ(a->fallenOver, c.falls) << c.top << " m";
        if (!c.falls) {
            EXPECT_NEAR(a->transform().Position().y, 0.0f, 0.01f) << "stepped down to the ground";
        }
    }
}

TEST_F(ActorMovementTest, BotsKeepToASlope) {
    // A ramp rising 1 m in every 4 (14°) along +z, from the ground at z = 0.
    Object& ramp = scene().CreateObject("Ramp");
    const float angle = std::atan(0.25f);
    ramp.transform().SetPositionAndRotation({0, 2, 8}, math::Euler(-angle * math::RAD2DEG, 0, 0));
    ramp.AddComponent<BoxCollider>()->SetSize({4, 0.2f, 16.5f});
    Actor* a = AddBody(0, {0, 0, -2});
    Brain(a)->velocity = {0, 0, 2};
    RunUntil(Time::time + 4.0f);
    const Vec3 p = a->transform().Position();
    ASSERT_GT(p.z, 4.0f);
    // The ramp's top under the body; the 0.3 m cast sphere meets it a little uphill.
    const float surface = (p.z - 8.0f) * 0.25f + 2.0f + 0.1f / std::cos(angle);
    const float uphill = 0.3f * std::sin(angle) * 0.25f;
    EXPECT_NEAR(p.y, surface + uphill, 0.02f);
    EXPECT_FALSE(a->fallenOver);
}
