// Wheel contacts: suspension support at rest, drive, brakes and steering.
#include "PhysicsFixture.h"
#include "platform/physics/WheelCollider.h"

namespace {

struct Car {
    Rigidbody* body;
    std::vector<WheelCollider*> wheels;
};

// A 1000 kg box chassis on four wheels, the suspension tops 0.1 m below its floor.
Car MakeCar(Scene& scene, const Vec3& position) {
    Object& root = scene.CreateObject("Car");
    root.transform().SetPosition(position);
    root.AddComponent<BoxCollider>()->SetSize({1.8f, 0.6f, 4.0f});
    Car car;
    car.body = root.AddComponent<Rigidbody>();
    car.body->mass = 1000.0f;
    const Vec3 corners[] = {
        {-0.8f, -0.4f, 1.4f}, {0.8f, -0.4f, 1.4f}, {-0.8f, -0.4f, -1.4f}, {0.8f, -0.4f, -1.4f}};
    for (const Vec3& c : corners) {
        Object& w = scene.CreateObject("Wheel", &root);
        w.transform().SetLocalPosition(c);
        car.wheels.push_back(w.AddComponent<WheelCollider>());
    }
    return car;
}

}  // namespace

using WheelTest = PhysicsTest;

TEST_F(WheelTest, FlatGroundSupportsTheBodyAtRest) {
    Ground();
    Car car = MakeCar(scene(), {0, 1.2f, 0});
    RunUntil(3.0f);
    // Each wheel carries a quarter of the weight: about 2450 N, so the spring
    // sits 2450 / 35000 = 0.07 m past its rest point (0.15 m of 0.3 m).
    for (WheelCollider* w : car.wheels) {
        WheelCollider::GroundHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.force, 1000.0f * 9.81f / 4.0f, 150.0f);
        EXPECT_NEAR(w->compression(), (0.15f + 0.07f) / 0.3f, 0.05f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
    }
    // Wheel centre = radius above the ground; the suspension top is 0.4 + travel above it.
    float travel = 0.3f * (1.0f - car.wheels[0]->compression());
    EXPECT_NEAR(car.body->position().y, 0.4f + travel + 0.4f, 0.02f);
    EXPECT_NEAR(glm::length(car.body->velocity()), 0.0f, 0.02f);
    // Settled: it stays put.
    Vec3 p = car.body->position();
    RunUntil(4.0f);
    EXPECT_NEAR(math::Distance(car.body->position(), p), 0.0f, 0.01f);
}

TEST_F(WheelTest, DriveBrakeAndSteer) {
    Ground(400);
    Car car = MakeCar(scene(), {0, 0.9f, 0});
    RunUntil(1.0f);
    for (int i = 2; i < 4; ++i) car.wheels[i]->motorTorque = 400;  // rear drive
    RunUntil(4.0f);
    float speed = car.body->velocity().z;
    EXPECT_GT(speed, 3.0f) << "driven forward";
    EXPECT_NEAR(car.wheels[0]->rpm(), speed / 0.4f * 60.0f / (2.0f * math::PI), 15.0f)
        << "rolling without slip";
    EXPECT_NEAR(car.body->velocity().x, 0.0f, 0.1f);
    // Steering right turns the car right (+x) and the tyres hold it in the turn.
    car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = 20;
    RunUntil(6.0f);
    EXPECT_GT(car.body->position().x, 1.0f);
    EXPECT_GT(math::Dot(car.body->transform().Forward(), math::RIGHT), 0.2f);
    // Brakes stop it.
    for (WheelCollider* w : car.wheels) {
        w->motorTorque = 0;
        w->steerAngle = 0;
        w->brakeTorque = 3000;
    }
    RunUntil(12.0f);
    EXPECT_LT(glm::length(car.body->velocity()), 0.1f);
}

TEST_F(WheelTest, AirborneWheelsAreNotGrounded) {
    Car car = MakeCar(scene(), {0, 50, 0});
    car.wheels[0]->motorTorque = 100;
    Frames(10);
    EXPECT_FALSE(car.wheels[0]->isGrounded());
    EXPECT_EQ(car.wheels[0]->compression(), 0.0f);
    EXPECT_GT(car.wheels[0]->rpm(), 0.0f) << "the motor spins a free wheel";
    Vec3 pos;
    Quat rot;
    car.wheels[1]->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, car.wheels[1]->transform().Position().y - 0.3f, 1e-3f) << "hangs at full travel";
}
