// The character motor against small geometry cases: steps and slopes around
// the limits, a corner seam, overlaps, ledges, jumping and crouching.
#include "PhysicsFixture.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/Physics.h"

namespace {

// A slab whose top face rises from (x, 0, zStart) along +z at `degrees`.
Object& Ramp(PhysicsTest& t, Scene& scene, float degrees, float zStart = 2.0f) {
    Object& o = scene.CreateObject("Ramp");
    // The angle is negative because a positive turn about +x would lower the +z end.
    Quat q = math::AngleAxis(-degrees, math::RIGHT);
    Vec3 nearTopEdge(0, 0.1f, -5.0f);
    // Subtracting the rotated edge point from its wanted place gives the centre that puts that
    // edge exactly at zStart. At 40 degrees and zStart = 2 the centre is near (0, 3.14, 5.89).
    o.transform().SetPositionAndRotation(Vec3(0, 0, zStart) - q * nearTopEdge, q);
    o.AddComponent<BoxCollider>()->SetSize({6, 0.2f, 10});
    (void)t;
    return o;
}

}  // namespace

// Puts a motor on the ground or at given feet and steers it through its public inputs. Inputs
// persist between frames, so a test that sets one must clear it to stop the motion.
class CharacterMotorTest : public PhysicsTest {
protected:
    // The object's origin is the soles of the feet, so a position's y compares directly with the
    // height of the surface below.
    CharacterMotor& Motor(const Vec3& feet = {0, 0, 0}) {
        Object& o = scene().CreateObject("Player");
        o.transform().SetPosition(feet);
        CharacterMotor* m = o.AddComponent<CharacterMotor>();
        return *m;
    }
    // Walks forward (+z) for `seconds`.
    void Walk(CharacterMotor& m, float seconds) {
        m.moveInput = {0, 1};
        RunUntil(Time::time + seconds);
        // Cleared so that later frames in the same test do not keep walking.
        m.moveInput = {0, 0};
    }
};

TEST_F(CharacterMotorTest, GeometryCases) {
    // A row sets either a step or a slope and leaves the other at zero, which picks both the
    // geometry and the checks.
    struct Case {
        const char* name;
        float stepHeight;    // m, a block 1 m ahead (0: none)
        float slopeDegrees;  // a ramp 2 m ahead (0: none)
        bool climbs;
    };
    const Case cases[] = {
        {"step just under the limit", 0.40f, 0, true},
        {"step just over the limit", 0.50f, 0, false},
        {"slope just under the limit", 0, 40, true},
        {"slope just over the limit", 0, 50, false},
    };
    for (const Case& c : cases) {
        // Destroys the previous row's motor and obstacle, so each row needs its own ground and
        // motor.
        engine.scenes.ResetToEmpty();
        Ground();
        // Centred at half its height to rest on y = 0; 10 m deep around z = 6 puts the front face
        // at z = 1.
        if (c.stepHeight > 0) StaticBox({0, c.stepHeight * 0.5f, 6.0f}, {6, c.stepHeight, 10}, 0, "Block");
        if (c.slopeDegrees > 0) Ramp(*this, scene(), c.slopeDegrees);
        CharacterMotor& m = Motor();
        Frames(2);
        ASSERT_TRUE(m.isGrounded()) << c.name;
        Walk(m, 3.0f);
        Vec3 p = m.transform().Position();
        if (c.stepHeight > 0) {
            if (c.climbs) {
                EXPECT_NEAR(p.y, c.stepHeight, 0.05f) << c.name;
                EXPECT_GT(p.z, 3.0f) << c.name;
            } else {
                EXPECT_LT(p.y, 0.05f) << c.name;
                // The capsule's front touches the face when its axis is one radius short of z = 1.
                EXPECT_LT(p.z, 1.0f - m.radius + 0.05f) << c.name << ": stopped at the face";
            }
        } else if (c.climbs) {
            // On the 40 degree ramp a height of 2 m is reached near z = 4.4, well past the foot at
            // z = 2.
            EXPECT_GT(p.y, 2.0f) << c.name;
        } else {
            // At 50 degrees a height of 0.3 m is only about 0.25 m into the ramp, so this allows a
            // nudge at the foot but no climb.
            EXPECT_LT(p.y, 0.3f) << c.name;
            EXPECT_LT(p.z, 2.3f) << c.name;
        }
        EXPECT_TRUE(m.isGrounded()) << c.name;
    }
}

TEST_F(CharacterMotorTest, SlidesDownTooSteepASlope) {
    Ground();
    Object& ramp = Ramp(*this, scene(), 55);
    // Stand it on the slope, half way up.
    Vec3 up = ramp.transform().Rotation() * math::UP;
    Vec3 onSlope = ramp.transform().TransformPoint({0, 0.1f, 0}) + up * 0.05f;
    // Going 0.05 out along the normal and then 0.05 straight down leaves the feet about 0.02 m off
    // the face. No input is set, so the descent comes from the motor alone.
    CharacterMotor& m = Motor(onSlope - Vec3(0, 0.05f, 0));
    float start = m.transform().Position().y;
    RunUntil(1.5f);
    EXPECT_LT(m.transform().Position().y, start - 1.0f);
}

TEST_F(CharacterMotorTest, CornerSeamHoldsWithoutPassingThrough) {
    Ground();
    // Two walls meeting at (0, 0, 4) in a 60 degree V that opens toward the motor.
    for (float side : {-1.0f, 1.0f}) {
        Object& w = scene().CreateObject("Wall");
        Quat q = math::AngleAxis(side * 30.0f, math::UP);
        // The sideways 0.05 is half the wall's thickness and the -3 half its length, so each inner
        // face ends exactly on the seam line.
        w.transform().SetPositionAndRotation(Vec3(0, 1, 4) + q * Vec3(side * -0.05f, 0, -3.0f), q);
        w.AddComponent<BoxCollider>()->SetSize({0.1f, 2, 6});
    }
    CharacterMotor& m = Motor();
    m.moveInput = {0, 1};
    RunUntil(3.0f);
    Vec3 wedged = m.transform().Position();
    // Input is still held for this extra second, so any pushing back and forth between the walls
    // would show as drift.
    RunUntil(4.0f);
    Vec3 later = m.transform().Position();
    EXPECT_LT(math::Distance(wedged, later), 0.02f) << "no jitter in the corner";
    // A circle touching both sides of a V with a 30 degree half angle sits radius / sin 30, or two
    // radii, from the seam. A radius of 0.3 would give 3.4, plus 0.1 of slack.
    EXPECT_LT(later.z, 4.0f - m.radius / std::sin(30.0f * math::DEG2RAD) + 0.1f) << "not into the seam";
    EXPECT_GT(later.z, 2.0f);
    EXPECT_NEAR(later.x, 0.0f, 0.05f);
    // The probe is 0.01 m thinner and starts 0.02 m above the feet, so touching the walls or the
    // ground does not count as overlap.
    EXPECT_FALSE(Physics::CheckCapsule(later + Vec3(0, m.radius + 0.01f, 0),
                                       later + Vec3(0, m.height - m.radius, 0), m.radius - 0.01f));
}

TEST_F(CharacterMotorTest, OverlapsArePushedOut) {
    Ground();
    StaticBox({0.5f, 1, 0}, {1, 2, 1}, 0, "Crate");  // its face at x = 0, through the capsule
    CharacterMotor& m = Motor();
    Frames(3);
    Vec3 p = m.transform().Position();
    EXPECT_LT(p.x, -m.radius + 0.01f);
    // The push must go sideways; being lifted onto the crate would also end the overlap.
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
}

TEST_F(CharacterMotorTest, WalksOffLedgesFallsAndLands) {
    StaticBox({0, 2.5f, 0}, {4, 1, 4}, 0, "Ledge");  // top at y = 3, edge at z = 2
    Ground();
    CharacterMotor& m = Motor({0, 3, 0});
    Frames(2);
    ASSERT_TRUE(m.isGrounded());
    Walk(m, 1.0f);
    // Falling 3 m takes about 0.8 s, so this leaves time to land even if the edge was crossed
    // late.
    RunUntil(Time::time + 1.5f);
    EXPECT_TRUE(m.isGrounded());
    EXPECT_NEAR(m.transform().Position().y, 0.0f, 0.05f);
    EXPECT_GT(m.transform().Position().z, 2.0f);
}

TEST_F(CharacterMotorTest, JumpsAboutAMetreAndCrouchNeedsHeadRoomToStand) {
    Ground();
    CharacterMotor& m = Motor();
    Frames(2);
    m.jumpInput = true;
    Frames(1);
    m.jumpInput = false;
    float top = 0;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        top = std::max(top, m.transform().Position().y);
    }
    // The peak of a throw is v² / 2g; a speed of 4.5 would give 20.25 / 19.62, about 1.03 m.
    EXPECT_NEAR(top, m.jumpSpeed * m.jumpSpeed / (2 * 9.81f), 0.1f);
    EXPECT_TRUE(m.isGrounded());
    // Crouch under a 1.5 m ceiling; standing is refused until it goes.
    m.crouchInput = true;
    Frames(1);
    // Added after the crouching frame, because a standing capsule would already overlap its
    // underside at 1.5 m.
    Object& ceiling = StaticBox({0, 1.5f + 0.5f, 0}, {4, 1, 4}, 0, "Ceiling");
    EXPECT_FALSE(m.SetCrouched(false));
    m.crouchInput = false;
    Frames(2);
    EXPECT_TRUE(m.isCrouched());
    scene().Destroy(ceiling);
    Frames(2);
    // No new input or call is made after the ceiling goes: the motor retries standing by itself
    // while the crouch input is off.
    EXPECT_FALSE(m.isCrouched());
}

TEST_F(CharacterMotorTest, LookClampsPitchAndTurnsTheBody) {
    CharacterMotor& m = Motor();
    m.Look(90, 200);
    EXPECT_FLOAT_EQ(m.pitch(), m.maxPitch);
    // Pitch is at its maximum here and forward is still level, so only yaw turns the body.
    EXPECT_NEAR(math::Dot(m.transform().Forward(), math::RIGHT), 1.0f, 1e-4f) << "yaw 90 faces +x";
    m.Look(0, -400);
    EXPECT_FLOAT_EQ(m.pitch(), m.minPitch);
    m.Look(300, 0);
    // Yaw adds up and wraps: 90 + 0 + 300 = 390, which becomes 30.
    EXPECT_NEAR(m.yaw(), 30.0f, 1e-3f);
}

TEST_F(CharacterMotorTest, WalksDownStairsWithoutLeavingTheGround) {
    Ground();
    // Five 0.3 m steps down along +z from a 1.5 m landing.
    StaticBox({0, 0.75f, 0}, {4, 1.5f, 4}, 0, "Landing");
    for (int i = 1; i <= 5; ++i) {
        float top = 1.5f - 0.3f * i;
        // Step i covers z from 2 + 0.5(i - 1) to 2 + 0.5i, so the first has its top at 1.2 between
        // 2.0 and 2.5. The fifth top is at zero, where the ground serves as the step.
        if (top > 0) StaticBox({0, top * 0.5f, 2.0f + 0.5f * i - 0.25f}, {4, top, 0.5f}, 0, "Step");
    }
    CharacterMotor& m = Motor({0, 1.5f, 0});
    Frames(2);
    m.moveInput = {0, 1};
    int airborne = 0;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        airborne += !m.isGrounded();
    }
    EXPECT_NEAR(m.transform().Position().y, 0.0f, 0.05f);
    // The last step box ends at z = 4, so this also proves it walked on along the ground.
    EXPECT_GT(m.transform().Position().z, 6.0f);
    EXPECT_LE(airborne, 2) << "snapped down each step instead of falling";
}
