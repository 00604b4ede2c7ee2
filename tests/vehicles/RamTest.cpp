// Ramming: a vehicle moving at 3 m/s or more for half a second strikes the
// standing soldiers in its path through their hit colliders; one who just got
// out is spared for half a second; a death it causes names the vehicle.
#include "VehicleFixture.h"
#include "actors/Hitbox.h"

namespace {
class RamTest : public VehicleFixture {
protected:
    RamTest() { MakeGround(); }
    // A box vehicle sliding without friction or gravity at `speed` along +z from z = 0.
    Vehicle* Slider(float speed) {
        Vehicle* v = AddBoxVehicle({0, 0.05f, 0}, 2);
        v->rigidbody->useGravity = false;
        v->ramSize = {1, 0.5f, 2};
        v->ramOffset = {0, 0.5f, 0};
        speed_ = speed;
        slider_ = Ref<Vehicle>(v);
        return v;
    }
    // Frames keeping the slider at its speed, `seconds` long.
    void Slide(float seconds) {
        const int n = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < n; ++i) {
            if (Vehicle* v = slider_.Get()) v->rigidbody->SetVelocity({0, 0, speed_});
            Frames(1);
        }
    }
    float speed_ = 0;
    Ref<Vehicle> slider_;
};
}  // namespace

TEST_F(RamTest, RamsOnlyAtThreeMetresASecondHeldForHalfASecond) {
    struct Case {
        float speed;    // m/s
        float standAt;  // m ahead, so the ram meets him after about standAt / speed s
        bool hit;
    } cases[] = {
        {2.9f, 5.0f, false},  // under the threshold, for as long as it takes
        {3.2f, 5.0f, true},   // over it, for more than half a second
        {3.2f, 2.5f, false},  // over it, but meeting him within the first half second
    };
    for (const Case& c : cases) {
        Slider(c.speed);
        Actor* a = AddBody(1, {0, 0, c.standAt});
        Frames(10);
        Slide(4.0f);
        EXPECT_EQ(a->health < Actor::MAX_HEALTH, c.hit) << c.speed << " m/s, " << c.standAt << " m";
        if (c.hit) {
            EXPECT_TRUE(a->fallenOver) << "knocked over by the balance damage";
        }
        Destroy(slider_->object());
        Destroy(a->object());
        Frames(2);
    }
}

TEST_F(RamTest, OneJustOutIsSparedForHalfASecondAndARamKillNamesTheVehicle) {
    Vehicle* v = Slider(6.0f);
    Actor* driver = AddBody(0, {0, 0, -6});
    ASSERT_TRUE(driver->EnterSeat(v->seats[0].Get()));
    // A rider steps off in front of it, at once hit by nothing, then by the ram.
    Actor* rider = AddBody(0, {-6, 0, 0});
    ASSERT_TRUE(rider->EnterSeat(v->seats[1].Get()));
    Slide(1.0f);                                    // under way for more than half a second
    v->seats[1]->exitOffset = {0.0f, -1.0f, 2.1f};  // out just ahead of the bumper
    rider->LeaveSeat();
    EXPECT_EQ(rider->hitboxColliders.front()->object().Layer(), Hitbox::SEATED_LAYER);
    Slide(0.4f);
    EXPECT_FLOAT_EQ(rider->health, Actor::MAX_HEALTH) << "his own vehicle does not strike him at once";

    // A wounded enemy ahead dies of the ram: his death names the vehicle and its driver.
    Actor* enemy = AddBody(1, v->transform().Position() + Vec3(0, 0, 9));
    enemy->health = 10.0f;
    Slide(3.0f);
    ASSERT_TRUE(enemy->dead);
    bool named = false;
    for (const EventLogReader::Event& e : Events("death"))
        if (e["actor"] == enemy->id) {
            named = true;
            EXPECT_EQ(e["weapon"], "vehicle");
            EXPECT_EQ(e["vehicle"], v->id);
            EXPECT_EQ(e["killer"], driver->id);
        }
    EXPECT_TRUE(named);
}
