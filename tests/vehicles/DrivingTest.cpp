// The car, tank and boat models with the game's templates, against figures
// worked out by hand from their authored values.
#include "VehicleFixture.h"
#include "vehicles/Boat.h"
#include "vehicles/Car.h"
#include "vehicles/Tank.h"

namespace {
class DrivingTest : public VehicleFixture {
protected:
    ~DrivingTest() override { Time::fixedDeltaTime = 1.0f / 60.0f; }
    static float Yaw(Vehicle* v) {
        const Vec3 f = v->transform().Forward();
        return std::atan2(f.x, f.z) * math::RAD2DEG;
    }
    static float Along(Vehicle* v, const Vec3& from) { return v->transform().Position().z - from.z; }
};

// The jeep: 1400 kg on four driven wheels of 0.38 m and 25 kg (each spinning
// like 12.5 kg more of car), 400 N·m each at full throttle, drag 0.15 /s:
//   a = 4 · 400 / 0.38 / 1450 = 2.90 m/s², v(t) = a/k (1 − e^(−kt)), k = 0.15
//   after 5 s: v = 10.2 m/s, x = a/k (t − (1 − e^(−kt)) / k) = 28.7 m.
// Braking (throttle full back while rolling forward): 300 N·m of brake and
// 400 of reverse drive on each wheel, 7368 N, a = 5.08 m/s² plus drag:
//   from 10.2 m/s it stops in 1.76 s over 8.6 m.
constexpr float ACCEL_TIME = 5.0f, SPEED_AFTER = 10.2f, DISTANCE_AFTER = 28.7f;
constexpr float STOP_DISTANCE = 8.6f, STOP_TIME = 1.76f;
}  // namespace

TEST_F(DrivingTest, TheJeepAcceleratesSteersAndBrakesToRestAtThirtyAndSixtySteps) {
    for (float hz : {60.0f, 30.0f}) {
        SCOPED_TRACE(hz);
        const float dt = 1.0f / hz;
        Time::fixedDeltaTime = dt;
        MakeGround();
        Car* car = AddVehicle<Car>("vehicles/Jeep", {0, 0.2f, 0});
        ASSERT_TRUE(car);
        Run(2.0f, dt);
        EXPECT_LT(Speed(car), 0.05f) << "parked, it stays put";
        Actor* a = AddBody(0, {-3, 0, 0});
        ASSERT_TRUE(a->EnterSeat(car->seats[0].Get()));
        const Vec3 start = car->transform().Position();
        Brain(a)->carInput = {0, 1};
        Run(ACCEL_TIME, dt);
        EXPECT_NEAR(Speed(car), SPEED_AFTER, SPEED_AFTER * 0.08f);
        EXPECT_NEAR(Along(car, start), DISTANCE_AFTER, DISTANCE_AFTER * 0.08f);
        EXPECT_NEAR(Yaw(car), 0.0f, 1.0f) << "straight on";

        // Full back: it brakes (not reverses) down to a stop.
        const Vec3 braking = car->transform().Position();
        const float v0 = Speed(car);
        Brain(a)->carInput = {0, -1};
        float stopped = -1;
        for (float t = 0; t < 4.0f && stopped < 0; t += dt) {
            Run(dt, dt);
            if (math::Dot(car->Velocity(), car->transform().Forward()) <= 0.0f) stopped = t;
        }
        ASSERT_GT(stopped, 0.0f);
        const float scale = v0 / SPEED_AFTER;  // distances for the speed it really had
        EXPECT_NEAR(Along(car, braking), STOP_DISTANCE * scale * scale, STOP_DISTANCE * 0.15f);
        EXPECT_NEAR(stopped, STOP_TIME * scale, STOP_TIME * 0.15f);
        // Out of the car, the parking brake holds it.
        a->LeaveSeat();
        const Vec3 parked = car->transform().Position();
        Run(3.0f, dt);
        EXPECT_LT(math::Distance(car->transform().Position(), parked), 0.1f);

        // Steering: right turns right, at about v · tan(steer) / wheelbase.
        ASSERT_TRUE(a->EnterSeat(car->seats[0].Get()));
        Brain(a)->carInput = {0, 0.6f};
        Run(2.0f, dt);
        Brain(a)->carInput = {0.3f, 0.6f};
        Run(0.3f, dt);  // full steer after a fifth of a second
        EXPECT_NEAR(car->steerAngle, 0.3f * car->maxSteer, 0.1f);
        constexpr float WHEELBASE = 2.45f;
        float expected = 0.0f;
        const float yaw0 = Yaw(car);
        for (float t = 0; t < 2.0f; t += dt) {
            expected +=
                Speed(car) * std::tan(car->steerAngle * math::DEG2RAD) / WHEELBASE * dt * math::RAD2DEG;
            Run(dt, dt);
        }
        EXPECT_GT(Yaw(car) - yaw0, expected * 0.75f);
        EXPECT_LT(Yaw(car) - yaw0, expected * 1.1f);
        for (const Car::WheelConfiguration& w : car->wheels)
            EXPECT_FLOAT_EQ(w.collider->steerAngle, w.steer ? car->steerAngle : 0.0f);
        Destroy(car->object());
        Destroy(a->object());
        Frames(1, dt);
    }
}

TEST_F(DrivingTest, TheTankTurnsOnTheSpotAndItsMotorPitchFollows) {
    MakeGround();
    Tank* tank = AddVehicle<Tank>("vehicles/Tank", {0, 0.2f, 0});
    ASSERT_TRUE(tank);
    Run(2.0f);
    EXPECT_LT(Speed(tank), 0.05f);
    Actor* a = AddBody(0, {-4, 0, 0});
    ASSERT_TRUE(a->EnterSeat(tank->seats[0].Get()));
    // No input: idle brake, no torque, plain friction, the motor at 0.7.
    Run(3.0f);
    EXPECT_FLOAT_EQ(tank->brake, Tank::IDLE_BRAKE);
    EXPECT_FLOAT_EQ(tank->leftTorque, 0.0f);
    EXPECT_FLOAT_EQ(tank->stiffness, 1.0f);
    EXPECT_NEAR(tank->enginePitch, 0.7f, 1e-4f);
    // Full right: one track forward, the other back.
    const Vec3 at = tank->transform().Position();
    Brain(a)->carInput = {1, 0};
    Run(4.0f);
    EXPECT_FLOAT_EQ(tank->leftTorque, tank->maxTorque);
    EXPECT_FLOAT_EQ(tank->rightTorque, -tank->maxTorque);
    EXPECT_FLOAT_EQ(tank->stiffness, tank->driveStiffness);
    EXPECT_GT(Yaw(tank), 45.0f) << "turned right";
    EXPECT_LT(math::Distance(tank->transform().Position(), at), 1.5f) << "on the spot";
    EXPECT_NEAR(tank->enginePitch, 1.0f, 1e-4f);
    // Forward and right together: the left track alone pulls.
    Brain(a)->carInput = {1, 1};
    Run(0.1f);
    EXPECT_FLOAT_EQ(tank->leftTorque, tank->maxTorque);
    EXPECT_FLOAT_EQ(tank->rightTorque, 0.0f);
    Brain(a)->carInput = {0, 1};
    Run(5.0f);
    EXPECT_GT(Speed(tank), 5.0f);
}

TEST_F(DrivingTest, ATankLeftOnASlopeStaysWhereItWasLeft) {
    // A 6° ramp rising towards +z, wide and long enough to hold the tank.
    Object& ramp = scene().CreateObject("Ramp");
    ramp.transform().SetPositionAndRotation({0, -1, 0}, math::Euler(-6, 0, 0));
    ramp.AddComponent<BoxCollider>()->SetSize({30, 2, 60});
    Tank* tank = AddVehicle<Tank>("vehicles/Tank", {0, 0.3f, 0});
    ASSERT_TRUE(tank);
    Run(2.0f);
    Actor* a = AddBody(0, {-4, 1, 0});
    ASSERT_TRUE(a->EnterSeat(tank->seats[0].Get()));
    Run(1.0f);
    a->LeaveSeat();
    Run(1.0f);
    const Vec3 left = tank->transform().Position();
    EXPECT_FLOAT_EQ(tank->brake, Tank::PARKED_BRAKE);
    Run(30.0f);
    // Locked tracks hold 28 t on the slope: no slide, no creep.
    EXPECT_LT(math::Distance(tank->transform().Position(), left), 0.05f) << "crept downhill";
}

TEST_F(DrivingTest, AJeepParkedOnASlopeStaysWhereItWasLeft) {
    // A 6° ramp rising towards +z. The parking brake's 120 N·m a wheel slows a
    // turning wheel by too little to hold 1.4 t there; held still, it grips
    // twice as hard. Left facing up it, down it, then across it.
    Object& ramp = scene().CreateObject("Ramp");
    ramp.transform().SetPositionAndRotation({0, -1, 0}, math::Euler(-6, 0, 0));
    ramp.AddComponent<BoxCollider>()->SetSize({60, 2, 60});
    for (float yaw : {0.0f, 180.0f, 90.0f}) {
        Car* car = AddVehicle<Car>("vehicles/Jeep", {0, 0.6f, 0}, yaw);
        ASSERT_TRUE(car);
        Run(2.0f);
        Vec3 left = car->transform().Position();
        Run(10.0f);
        EXPECT_LT(math::Distance(car->transform().Position(), left), 0.05f) << "facing " << yaw << "°: crept";
        // A driver gets in (brakes off) and out again a moment later.
        Actor* a = AddBody(0, left + car->transform().Right() * -3.0f + Vec3(0, 1, 0));
        ASSERT_TRUE(a->EnterSeat(car->seats[0].Get()));
        Run(0.3f);
        a->LeaveSeat();
        Run(0.5f);
        left = car->transform().Position();
        Run(30.0f);
        EXPECT_LT(math::Distance(car->transform().Position(), left), 0.05f)
            << "facing " << yaw << "°: crept after the driver left";
        ::Destroy(car->object());
        ::Destroy(a->object());
        Run(0.1f);
    }
}

TEST_F(DrivingTest, TheBoatFloatsLevelMakesWayAndSinksWhenDestroyed) {
    MakeGround(-6.0f);
    WaterLevel::height = 0.0f;
    Boat* boat = AddVehicle<Boat>("vehicles/PatrolBoat", {0, 0.4f, 0});
    ASSERT_TRUE(boat);
    Run(8.0f);
    // Six samplers at 0.35 m under its origin, 20 m/s² when all are 0.6 m deep:
    // it floats with them at 9.81 / 20 × 0.6 = 0.29 m, its origin 0.06 m up.
    const Vec3 e = boat->transform().EulerAngles();
    EXPECT_NEAR(boat->transform().Position().y, 0.056f, 0.03f);
    EXPECT_LT(std::fabs(math::DeltaAngle(0, e.x)), 1.5f);
    EXPECT_LT(std::fabs(math::DeltaAngle(0, e.z)), 1.5f);
    EXPECT_LT(std::fabs(boat->Velocity().y), 0.02f);
    EXPECT_TRUE(boat->inWater);
    // Two of three samplers in water is not afloat.
    boat->floatingSamplers.resize(3);
    boat->floatingSamplers[2] = Ref<Object>(&boat->object());  // the origin, above the water
    Run(0.05f);
    EXPECT_FALSE(boat->inWater);
    // Under way: up to its speed along the bow.
    boat->floatingSamplers.clear();
    for (Transform* t : boat->object().transform().Find("Floats")->Children())
        boat->floatingSamplers.emplace_back(&t->object());
    Actor* helm = AddBody(0, {0, 0.3f, -3});
    ASSERT_TRUE(helm->EnterSeat(boat->seats[0].Get()));
    Brain(helm)->carInput = {0, 1};
    Run(8.0f);
    EXPECT_NEAR(math::Dot(boat->Velocity(), boat->transform().Forward()), boat->speed, boat->speed * 0.15f);
    EXPECT_NEAR(boat->audioPitch, Boat::DRIVEN_PITCH, 1e-4f);
    // Destroyed, it goes down.
    boat->Damage(boat->maxHealth, "hit");
    boat->Die();
    Run(6.0f);
    EXPECT_LT(boat->transform().Position().y, -1.5f);
}

TEST_F(DrivingTest, CarBrakesAgainstTheTurnCoastsAndParks) {
    MakeGround();
    Car* car = AddVehicle<Car>("vehicles/Jeep", {0, 0.2f, 0});
    ASSERT_TRUE(car);
    Run(1.0f);
    for (const Car::WheelConfiguration& w : car->wheels)
        EXPECT_FLOAT_EQ(w.collider->brakeTorque, Car::PARKED_BRAKE_TORQUE) << "parked";
    Actor* a = AddBody(0, {-3, 0, 0});
    ASSERT_TRUE(a->EnterSeat(car->seats[0].Get()));
    // Rolling backwards, throttle forward: the driven wheels brake and still pull.
    Brain(a)->carInput = {0, -1};
    Run(2.0f);
    ASSERT_LT(car->wheels[0].collider->rpm(), -Car::MIN_BRAKE_RPM);
    Brain(a)->carInput = {0, 1};
    Frames(1);
    for (const Car::WheelConfiguration& w : car->wheels) {
        EXPECT_FLOAT_EQ(w.collider->brakeTorque, Car::BRAKE_TORQUE);
        EXPECT_FLOAT_EQ(w.collider->motorTorque, car->maxTorque);
    }
    // No throttle: the brakes are off, it coasts; out of the car, the parking brake.
    Brain(a)->carInput = {0, 0};
    Frames(1);
    for (const Car::WheelConfiguration& w : car->wheels) {
        EXPECT_FLOAT_EQ(w.collider->brakeTorque, 0.0f);
        EXPECT_FLOAT_EQ(w.collider->motorTorque, 0.0f);
    }
    a->LeaveSeat();
    for (const Car::WheelConfiguration& w : car->wheels)
        EXPECT_FLOAT_EQ(w.collider->brakeTorque, Car::PARKED_BRAKE_TORQUE);
}

TEST_F(DrivingTest, CanTurnTowardsKnowsItsTurningCircle) {
    MakeGround();
    Car* car = AddVehicle<Car>("vehicles/Jeep", {0, 0.2f, 0});
    ASSERT_TRUE(car);
    car->turningRadius = 5.0f;
    struct Case {
        Vec3 delta;
        bool reachable;
    } cases[] = {
        {{3.9f, 0, 0}, true},    {{0, 0, -3.9f}, true},     // closer than 4 m: always
        {{0, 0, 40.0f}, true},   {{0, 0, -40.0f}, true},    // straight ahead or behind
        {{10.9f, 0, 0}, false},  {{11.1f, 0, 0}, true},     // square to the side: beyond 2 × 5 + 1 m
        {{-10.9f, 0, 0}, false}, {{5.0f, 0, 5.0f}, false},  // 45°: beyond 2 × 5 × 0.71 + 1 = 8.1 m
        {{6.0f, 0, 6.0f}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(car->CanTurnTowards(c.delta), c.reachable) << c.delta.x << ", " << c.delta.z;
}
