// Collision and trigger enter/stay/exit on tiny scenes.
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/Collision.h"

namespace {

// Writes every notification it receives as "Enter:Ground", "TriggerExit:Zone", ...
class Recorder : public Component {
    FRONTLINE_COMPONENT(Recorder, Component)
public:
    std::vector<std::string> log;
    // Whole records are kept so a test can read speed, normal and impulse once stepping is over.
    std::vector<Collision> enters;
    // Stays repeat step after step, so they are counted instead of logged. That keeps the log
    // short enough to compare with an exact list.
    int stays = 0, triggerStays = 0;

    void OnCollisionEnter(const Collision& c) override {
        log.push_back("Enter:" + c.object->name);
        enters.push_back(c);
    }
    void OnCollisionStay(const Collision&) override { ++stays; }
    void OnCollisionExit(const Collision& c) override { log.push_back("Exit:" + c.object->name); }
    void OnTriggerEnter(Collider& other) override { log.push_back("TriggerEnter:" + other.object().name); }
    void OnTriggerStay(Collider&) override { ++triggerStays; }
    void OnTriggerExit(Collider& other) override { log.push_back("TriggerExit:" + other.object().name); }
};

// Destroys its own object on its first collision.
class Breaker : public Component {
    FRONTLINE_COMPONENT(Breaker, Component)
public:
    // Asks for the destruction while the notification is still being delivered, the case
    // DestroyingInsideAHandlerIsSafe exercises.
    void OnCollisionEnter(const Collision&) override { GetScene()->Destroy(object()); }
};

using Events = std::vector<std::string>;

}  // namespace

using NotificationTest = PhysicsTest;

TEST_F(NotificationTest, CollisionEnterStayExitWithTheImpactSpeed) {
    Ground();
    // The crate's bottom starts at 2.5 - 0.5 = 2 m. It lands after about 0.64 s, which leaves more
    // than 0.8 s of the run for stay notifications.
    Rigidbody& box = BodyBox({0, 2.5f, 0}, {1, 1, 1}, 1.0f, "Crate");
    Recorder* rec = box.object().AddComponent<Recorder>();
    Recorder* groundRec = scene().Find("Ground")->AddComponent<Recorder>();
    RunUntil(1.5f);
    EXPECT_EQ(rec->log, (Events{"Enter:Ground"}));
    EXPECT_EQ(groundRec->log, (Events{"Enter:Crate"})) << "both sides hear it";
    EXPECT_GT(rec->stays, 10);
    // Stops the test here if nothing was recorded, since the next line reads the first element.
    ASSERT_EQ(rec->enters.size(), 1u);
    const Collision& hit = rec->enters[0];
    // Fell 2 m: about sqrt(2 g h) = 6.3 m/s at impact, read before the contact stopped it.
    ASSERT_GT(hit.contactCount(), 0);
    // The absolute value drops the sign, so this checks the closing speed along the normal and not
    // its direction.
    float impact = std::fabs(glm::dot(hit.relativeVelocity, hit.GetContact(0).normal));
    EXPECT_NEAR(impact, 6.26f, 0.5f);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 0.05f) << "points from the ground toward the crate";
    EXPECT_GT(hit.impulse.y, 0.0f);
    // The ground is a bare collider with no Rigidbody, so the record names no body for the other
    // side.
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Lifted off: one exit.
    box.SetPosition({0, 5, 0});
    // Without gravity and with zero velocity the box hangs at y = 5. Otherwise it could fall back
    // and add a second Enter to the log.
    box.useGravity = false;
    box.SetVelocity({0, 0, 0});
    Frames(3);
    EXPECT_EQ(rec->log, (Events{"Enter:Ground", "Exit:Ground"}));
}

TEST_F(NotificationTest, TriggersReportBodiesPassingThrough) {
    Object& zone = StaticBox({0, 0, 5}, {2, 2, 2}, 0, "Zone");
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    zone.GetComponent<BoxCollider>()->SetSize({2, 2, 2});
    Recorder* zoneRec = zone.AddComponent<Recorder>();
    Rigidbody& mover = BodyBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, "Mover");
    mover.isKinematic = true;
    Recorder* moverRec = mover.object().AddComponent<Recorder>();
    // A static collider crossing the trigger is not reported (neither side has a body).
    Object& wall = StaticBox({0, 0, -5}, {0.5f, 0.5f, 0.5f}, 0, "Wall");
    Frames(1);
    for (int i = 0; i < 120; ++i) {
        // The zone spans z = 4 to 6 and the mover is 0.25 m deep each way, so they overlap from
        // about z = 3.75 to 6.25. At 0.1 m a frame that is some 25 frames, well over the 10 stays
        // asked for below.
        mover.MovePosition({0, 0, i * 0.1f});
        wall.transform().SetPosition({0, 0, i * 0.1f - 0.5f});
        Frames(1);
    }
    // The exact list also proves that the wall, which trails the mover by 0.5 m through the same
    // zone, was not reported.
    EXPECT_EQ(zoneRec->log, (Events{"TriggerEnter:Mover", "TriggerExit:Mover"}));
    EXPECT_EQ(moverRec->log, (Events{"TriggerEnter:Zone", "TriggerExit:Zone"}));
    EXPECT_GT(zoneRec->triggerStays, 10);
    EXPECT_TRUE(zoneRec->enters.empty()) << "a trigger makes no collision";
}

TEST_F(NotificationTest, DestroyingInsideAHandlerIsSafe) {
    Ground();
    Rigidbody& box = BodyBox({0, 1, 0}, {1, 1, 1}, 1.0f, "Crate");
    box.object().AddComponent<Breaker>();
    // Taken before stepping, because the plain reference to the box must not be used once the
    // object is gone. The Ref can still be tested then.
    Ref<Object> ref(&box.object());
    RunUntil(1.0f);
    EXPECT_FALSE(ref) << "destroyed at the end of the frame it hit";
}
