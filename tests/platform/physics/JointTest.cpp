// Hinges with limits and springs, configurable joints with a drive toward a target rotation.
#include "PhysicsFixture.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"

using JointTest = PhysicsTest;

namespace {
// A 1 m bar hanging from a pivot at its top end, at `pivot`.
Rigidbody& Bar(Scene& scene, const Vec3& pivot, const char* name = "Bar") {
    Object& o = scene.CreateObject(name);
    o.transform().SetPosition(pivot - Vec3(0, 0.5f, 0));
    o.AddComponent<BoxCollider>()->SetSize({0.1f, 1.0f, 0.1f});
    return *o.AddComponent<Rigidbody>();
}
}  // namespace

TEST_F(JointTest, HingeLimitsHoldAndTheSpringFindsItsTarget) {
    Rigidbody& door = Bar(scene(), {0, 5, 0});
    door.useGravity = false;
    HingeJoint* hinge = door.object().AddComponent<HingeJoint>();
    hinge->anchor = {0, 0.5f, 0};
    hinge->axis = {1, 0, 0};
    hinge->useLimits = true;
    hinge->limits = {-30, 30};
    // Spun hard about the hinge: the limit stops it.
    door.SetAngularVelocity({20, 0, 0});
    float most = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        most = std::max(most, std::fabs(hinge->angle()));
    }
    EXPECT_LT(most, 33.0f);
    EXPECT_GT(most, 25.0f) << "it did swing up to the limit";
    // The pivot stays put.
    EXPECT_NEAR(math::Distance(door.transform().TransformPoint({0, 0.5f, 0}), Vec3(0, 5, 0)), 0.0f, 0.02f);
    // A barrel's elevation spring: settles at its target within the limits.
    hinge->useSpring = true;
    hinge->spring = {200, 20, 20};
    RunUntil(4.0f);
    EXPECT_NEAR(hinge->angle(), 20.0f, 2.0f);
    hinge->spring.targetPosition = 80;  // beyond the limit
    RunUntil(7.0f);
    EXPECT_NEAR(hinge->angle(), 30.0f, 2.0f);
}

TEST_F(JointTest, ConfigurableDriveTurnsTowardTheTargetRotation) {
    Rigidbody& arm = Bar(scene(), {0, 5, 0});
    arm.useGravity = false;
    ConfigurableJoint* j = arm.object().AddComponent<ConfigurableJoint>();
    j->anchor = {0, 0.5f, 0};
    j->axis = {1, 0, 0};
    j->secondaryAxis = {0, 1, 0};
    j->xMotion = j->yMotion = j->zMotion = ConfigurableJoint::Motion::Locked;
    j->slerpDrive.positionSpring = 300;
    j->slerpDrive.positionDamper = 30;
    // targetRotation is the inverse of the wanted rotation in joint space:
    // ask for the bar turned 40 degrees about the joint's x axis.
    j->targetRotation = math::AngleAxis(-40, math::RIGHT);
    RunUntil(4.0f);
    Vec3 down = arm.transform().Rotation() * math::DOWN;
    Vec3 expected = math::AngleAxis(40, math::RIGHT) * math::DOWN;
    EXPECT_LT(math::Angle(down, expected), 3.0f);
    EXPECT_NEAR(math::Distance(arm.transform().TransformPoint({0, 0.5f, 0}), Vec3(0, 5, 0)), 0.0f, 0.02f);
}

TEST_F(JointTest, JointBetweenTwoBodiesAndItsRemoval) {
    Ground();
    Rigidbody& hull = BodyBox({0, 0.5f, 0}, {3, 1, 5}, 2000.0f, "Hull");
    Rigidbody& tower = BodyBox({0, 1.5f, 0}, {2, 1, 2}, 300.0f, "Tower");
    ConfigurableJoint* ring = tower.object().AddComponent<ConfigurableJoint>();
    ring->connectedBody = Ref<Rigidbody>(&hull);
    ring->xMotion = ring->yMotion = ring->zMotion = ConfigurableJoint::Motion::Locked;
    ring->angularXMotion = ring->angularZMotion = ConfigurableJoint::Motion::Locked;
    Frames(30);
    // Lifting the hull lifts the tower with it.
    hull.AddForce({0, 12, 0}, ForceMode::VelocityChange);
    Frames(10);
    EXPECT_NEAR(tower.position().y - hull.position().y, 1.0f, 0.05f);
    // Removing the joint frees the tower (the tank's blown turret).
    Frames(60);
    scene().Destroy(*ring);
    Frames(1);
    tower.AddForce({0, 25, 0}, ForceMode::VelocityChange);
    Frames(20);
    EXPECT_GT(tower.position().y - hull.position().y, 3.0f);
}
