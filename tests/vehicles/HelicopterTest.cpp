// The helicopter's force model with the game's template, against figures
// worked out by hand from the model's fixed numbers: level, its rotor axis
// leans 3.01° towards the nose, T = (0, 0.99862, 0.05252); with the rotor at
// full speed thrust along it is throttle × 5 × (1 + 0.3 × sinking) + 9.31 m/s².
#include "VehicleFixture.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "ui/HeadingGuide.h"
#include "ui/RollGuide.h"
#include "vehicles/Helicopter.h"

namespace {
constexpr float AXIS_Y = 0.99862f, AXIS_Z = 0.05252f;
// Nose up by the rotor axis' lean: thrust acts straight up.
const float AXIS_LEAN = std::atan2(AXIS_Z, AXIS_Y) * math::RAD2DEG;

class HelicopterTest : public VehicleFixture {
protected:
    Helicopter* AddHelicopter(const Vec3& at, const Quat& rotation = math::IDENTITY) {
        Object* o = Instantiate(TemplateRef{"vehicles/Helicopter"}, at, rotation);
        if (!o) ADD_FAILURE() << engine.templates.Error();
        return o ? o->GetComponent<Helicopter>() : nullptr;
    }
    // A soldier in the pilot's seat, the rotor already at `rotorSpeed`.
    Actor* Pilot(Helicopter* h, float rotorSpeed = 1.0f) {
        Actor* a = AddBody(0, h->transform().Position() + Vec3(4, 0, 0));
        EXPECT_TRUE(a->EnterSeat(h->seats[0].Get()));
        h->rotorSpeed = rotorSpeed;
        return a;
    }
    static float Height(Helicopter* h) { return h->transform().Position().y; }
};
}  // namespace

TEST_F(HelicopterTest, ThrustFollowsThrottleRotorSpeedAndSinking) {
    MakeGround();
    Helicopter* h = AddHelicopter({0, 50, 0});
    ASSERT_TRUE(h);
    const Vec3 axis = Helicopter::RotorAxis(math::IDENTITY);
    EXPECT_NEAR(axis.y, AXIS_Y, 1e-4f);
    EXPECT_NEAR(axis.z, AXIS_Z, 1e-4f);
    struct Case {
        const char* what;
        float throttle, rotorSpeed;
        Vec3 velocity;
        float thrust;  // m/s² along the rotor axis
    };
    const Case cases[] = {
        {"idle collective: gravity short by 0.5", 0, 1, {0, 0, 0}, 9.31f},
        {"full throttle, hovering", 1, 1, {0, 0, 0}, 14.31f},
        {"full throttle, climbing", 1, 1, {0, 5, 0}, 14.31f},
        {"full throttle, falling against the rotor axis", 1, 1, -axis * 8.0f, 5 * 1.3f + 9.31f},
        {"full throttle, rotor half spun up", 1, 0.5f, {0, 0, 0}, 2.5f + 9.31f},
        {"compensation does not need the rotor", 0, 0, {0, -3, 0}, 9.31f},
        {"collective down", -1, 1, {0, 0, 0}, 4.31f},
    };
    for (const Case& c : cases) {
        h->rotorSpeed = c.rotorSpeed;
        EXPECT_NEAR(h->ThrustAcceleration(c.throttle, axis, c.velocity), c.thrust, 0.01f) << c.what;
    }
    // The pilot's input is clamped: 3 acts as 1.
    Actor* a = Pilot(h);
    Brain(a)->helicopterInput = {3, -3, 0.5f, 1};
    const Vec4 in = h->PilotInput();
    EXPECT_EQ(in, Vec4(1, -1, 0.5f, 1));
}

TEST_F(HelicopterTest, LevelWithIdleCollectiveItSinksAtHalfAMetrePerSecondSquared) {
    MakeGround();
    Helicopter* h = AddHelicopter({0, 60, 0});
    ASSERT_TRUE(h);
    Pilot(h);
    const float v0 = h->Velocity().y;  // it fell for a frame before the pilot got in
    Run(2.0f);
    // −9.81 + 9.31 × 0.99862 = −0.513 m/s² (the drag of the slow sinking and the
    // along-wind lift of the forward drift take off under 0.03).
    EXPECT_NEAR((h->Velocity().y - v0) / 2.0f, -0.5f, 0.04f);
    EXPECT_GT(h->transform().Position().z, 0.5f) << "the rotor axis pulls it forward";
}

TEST_F(HelicopterTest, WithTheThrottleThatCompensatesGravityItHoldsItsHeight) {
    MakeGround();
    // Nose up by the rotor axis' lean, so the thrust is vertical: it needs
    // 0.5 / 5 = 0.1 of throttle at full rotor speed.
    Helicopter* h = AddHelicopter({0, 40, 0}, math::Euler(-AXIS_LEAN, 0, 0));
    ASSERT_TRUE(h);
    Actor* a = Pilot(h);
    Brain(a)->helicopterInput = {0, 0.1f, 0, 0};
    const float y0 = Height(h);
    float worst = 0;
    for (int i = 0; i < 100; ++i) {
        Run(0.1f);
        worst = std::max(worst, std::fabs(Height(h) - y0));
    }
    EXPECT_LT(worst, 1.0f);
    EXPECT_TRUE(h->isAirborne);
    EXPECT_FALSE(h->ShouldBeAvoided()) << "standing still in the air";
    EXPECT_GT(h->health, h->maxHealth - 1) << "upright: no damage";
    // Full throttle from the hover climbs at 5 m/s² at once.
    Brain(a)->helicopterInput = {0, 1, 0, 0};
    const float v0 = h->Velocity().y;
    Run(0.5f);
    EXPECT_NEAR((h->Velocity().y - v0) / 0.5f, 4.5f, 0.5f) << "5 − 0.5 less a little drag";
}

TEST_F(HelicopterTest, TheRotorSpinsUpWithAPilotAndDownWithout) {
    MakeGround();
    Helicopter* h = AddHelicopter({0, 0.2f, 0});
    ASSERT_TRUE(h);
    Run(1.0f);
    EXPECT_FLOAT_EQ(h->rotorSpeed, 0.0f);
    EXPECT_FALSE(h->isAirborne);
    EXPECT_TRUE(h->ShouldBeAvoided()) << "standing still on the ground";
    ASSERT_TRUE(h->solidRotor && h->blurredRotor);
    Actor* a = Pilot(h, 0.0f);
    Run(2.0f);
    EXPECT_NEAR(h->rotorSpeed, 0.6f, 0.02f);
    EXPECT_TRUE(h->solidRotor->Enabled());
    EXPECT_FALSE(h->blurredRotor->Enabled());
    Run(0.75f);  // 0.825: blurred above 0.8
    EXPECT_FALSE(h->solidRotor->Enabled());
    EXPECT_TRUE(h->blurredRotor->Enabled());
    Run(0.65f);  // full after 1 / 0.3 = 3.33 s
    EXPECT_FLOAT_EQ(h->rotorSpeed, 1.0f);
    a->LeaveSeat();
    Run(1.0f);
    EXPECT_NEAR(h->rotorSpeed, 0.7f, 0.02f);
    EXPECT_TRUE(h->solidRotor->Enabled());
    Run(2.4f);
    EXPECT_FLOAT_EQ(h->rotorSpeed, 0.0f);
}

TEST_F(HelicopterTest, UpsideDownWithAPilotItTakesThirtyDamageASecond) {
    MakeGround();
    for (bool piloted : {true, false}) {
        SCOPED_TRACE(piloted);
        Helicopter* h = AddHelicopter({piloted ? 0.0f : 100.0f, 200, 0}, math::Euler(0, 0, 120));
        ASSERT_TRUE(h);
        if (piloted) Pilot(h, 0.0f);
        Run(1.0f);
        EXPECT_NEAR(h->maxHealth - h->health, piloted ? 30.0f : 0.0f, 1.0f);
    }
}

TEST_F(HelicopterTest, ABurningHelicopterTumblesTheSameWayForTheSameSeed) {
    MakeGround();
    // Helicopters far apart, set burning in one frame after the seeds given.
    auto fly = [&](float x) {
        Helicopter* h = AddHelicopter({x, 300, 0});
        Pilot(h);
        return h;
    };
    Helicopter* a = fly(0);
    Helicopter* b = fly(200);
    Helicopter* c = fly(-200);
    ASSERT_TRUE(a && b && c);
    for (auto [h, seed] : {std::pair{a, 7}, std::pair{b, 7}, std::pair{c, 8}}) {
        Random::Seed(seed);
        h->Damage(h->maxHealth);
    }
    EXPECT_TRUE(a->burning);
    EXPECT_EQ(a->randomBurningTorque, b->randomBurningTorque);
    EXPECT_NE(a->randomBurningTorque, c->randomBurningTorque);
    EXPECT_NEAR(a->randomBurningTorque.y, 0.025f, 0.0051f);
    EXPECT_LE(math::Length(a->randomBurningTorque - Vec3(0, 0.025f, 0)), 0.005f);
    Run(4.0f);
    EXPECT_LT(math::Angle(a->transform().Rotation(), b->transform().Rotation()), 0.01f);
    EXPECT_GT(math::Angle(a->transform().Rotation(), c->transform().Rotation()), 1.0f);
    // It spins about its up axis up to the body's limit, and it falls.
    EXPECT_GT(std::fabs(math::Dot(a->rigidbody->angularVelocity(), a->transform().Up())), 1.0f);
    EXPECT_LE(math::Length(a->rigidbody->angularVelocity()), Helicopter::MAX_ANGULAR_VELOCITY + 0.01f);
    EXPECT_LT(a->Velocity().y, -5.0f) << "30 % of the thrust does not hold it";
}

TEST_F(HelicopterTest, ThePilotsSeatCarriesTheFlightGuides) {
    Helicopter* h = AddHelicopter({0, 50, 0});
    ASSERT_TRUE(h);
    Object* hud = h->seats[0]->hud.Get();
    ASSERT_TRUE(hud) << "shown while the player flies";
    EXPECT_FALSE(hud->ActiveSelf());
    hud->SetActive(true);
    Frames(1);
    std::vector<HeadingGuide*> travel;
    hud->GetComponentsInChildren(travel, true);
    ASSERT_EQ(travel.size(), 1u);
    EXPECT_EQ(travel[0]->rigidbody.Get(), h->rigidbody.Get());
    std::vector<RollGuide*> horizon;
    hud->GetComponentsInChildren(horizon, true);
    EXPECT_EQ(horizon.size(), 1u);
}

TEST_F(HelicopterTest, ALandingAtIdleCollectiveSitsLevelWhereItTouchedDown) {
    // Before: the idle collective carried 95 % of her weight, so on her skids
    // she glided off down the rotor's forward lean (and down a bank, tipping).
    struct Case {
        float slope;  // degrees, ground falling away to her right
    } cases[] = {{0.0f}, {8.0f}};
    for (const Case& c : cases) {
        Object& ground = scene().CreateObject("Ground");
        ground.transform().SetPositionAndRotation({0, -1, 0}, math::Euler(0, 0, -c.slope));
        ground.AddComponent<BoxCollider>()->SetSize({200, 2, 200});
        Helicopter* h = AddHelicopter({0, 8, 0});
        ASSERT_TRUE(h);
        Actor* a = Pilot(h);
        Brain(a)->helicopterInput = {0, 0, 0, 0};  // let down at the idle collective's 0.5 m/s²
        Run(8.0f);
        ASSERT_TRUE(h->settled) << c.slope;
        EXPECT_LT(h->Velocity().y, 0.1f);
        const Vec3 landed = h->transform().Position();
        Run(10.0f);
        EXPECT_LT(math::Distance(h->transform().Position(), landed), 0.1f) << c.slope << "°: she stays put";
        const float tilt = std::acos(math::Clamp(h->transform().Up().y, -1.0f, 1.0f)) * math::RAD2DEG;
        EXPECT_LT(tilt, c.slope + 1.0f) << "level with the ground under her skids";
        EXPECT_GT(h->health, h->maxHealth - 1.0f) << "a gentle touchdown";
        // Raising the collective lifts her off again.
        Brain(a)->helicopterInput = {0, 0.3f, 0, 0};
        Run(3.0f);
        EXPECT_FALSE(h->settled);
        EXPECT_GT(h->transform().Position().y, landed.y + 3.0f) << c.slope;
        ::Destroy(h->object());
        ::Destroy(a->object());
        ::Destroy(ground);
        Run(0.1f);
    }
}
