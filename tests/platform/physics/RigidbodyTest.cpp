// Bodies: force modes, gravity and drag settings, compounds, kinematic moves,
// continuous collision.
#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

using RigidbodyTest = PhysicsTest;

namespace {
// The tests below count on Frames(1) running exactly one physics step of this length.
constexpr float kStep = 1.0f / 60.0f;
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndTimeAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected;  // m/s after one step from 10 units on a 2 kg body
    };
    // In numbers: about 0.083, 0.167, 5 and 10 m/s. Force and Impulse divide by the 2 kg mass, and
    // Force and Acceleration are scaled by the step.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 10.0f * kStep},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        Rigidbody& rb = BodyBox({0, 10, 0}, {1, 1, 1}, 2.0f);
        rb.useGravity = false;
        rb.AddForce({10, 0, 0}, c.mode);
        Frames(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-3f) << static_cast<int>(c.mode);
        // A force lasts one step only.
        Frames(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-3f) << static_cast<int>(c.mode);
        // The next case builds its body at the same spot, so this one must be gone first or the
        // two would overlap and push each other.
        scene().Destroy(rb.object());
        Frames(1);
    }
}

TEST_F(RigidbodyTest, TorqueModesAndForcesAtAPoint) {
    Rigidbody& rb = BodyBox({0, 10, 0}, {1, 1, 1}, 1.0f);
    rb.useGravity = false;
    // Any angular drag would take some of the spin away within the step, and the values below
    // would read low.
    rb.angularDrag = 0;
    rb.AddTorque({0, 2, 0}, ForceMode::VelocityChange);
    Frames(1);
    EXPECT_NEAR(rb.angularVelocity().y, 2.0f, 1e-3f);
    rb.SetAngularVelocity({0, 0, 0});
    // Acceleration leaves out the inertia but not the time: 3 rad/s² over 1/60 s gives 0.05 rad/s.
    rb.AddTorque({0, 3, 0}, ForceMode::Acceleration);
    Frames(1);
    EXPECT_NEAR(rb.angularVelocity().y, 3.0f * kStep, 1e-3f);
    // An off-centre push both moves and spins the body.
    rb.SetAngularVelocity({0, 0, 0});
    rb.SetVelocity({0, 0, 0});
    // The impulse of 1 on a 1 kg body gives 1 m/s. No frame is run before the checks, so the
    // impulse must change the velocities at once. The torque is (0.5, 0, 0) × (0, 0, 1) = (0,
    // -0.5, 0), and with a uniform cube's inertia of 1/6 the spin is about -3 rad/s.
    rb.AddForceAtPosition({0, 0, 1}, rb.worldCenterOfMass() + Vec3(0.5f, 0, 0), ForceMode::Impulse);
    EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-3f);
    EXPECT_LT(rb.angularVelocity().y, -0.1f);  // +z pushed at +x turns toward -y about y
}

TEST_F(RigidbodyTest, FallsRestsAndHonoursGravityAndDrag) {
    Ground();
    Rigidbody& falling = BodyBox({0, 3, 0}, {1, 1, 1});
    Rigidbody& floating = BodyBox({5, 3, 0}, {1, 1, 1});
    floating.useGravity = false;
    // Starts at 30 m so that it is still falling when measured. At little more than 1 m/s it loses
    // only a few metres in 2 s.
    Rigidbody& dragged = BodyBox({10, 30, 0}, {1, 1, 1});
    dragged.drag = 8.0f;
    // The first box has 2.5 m to fall and lands after about 0.7 s, which leaves over a second to
    // settle.
    RunUntil(2.0f);
    EXPECT_NEAR(falling.position().y, 0.5f, 0.06f) << "rests on the ground";
    EXPECT_NEAR(falling.velocity().y, 0.0f, 0.05f);
    EXPECT_NEAR(floating.position().y, 3.0f, 1e-4f);
    // With drag 8 the fall speed settles near g / drag.
    EXPECT_NEAR(dragged.velocity().y, -9.81f / 8.0f, 0.2f);
}

TEST_F(RigidbodyTest, TeleportKeepsVelocity) {
    Rigidbody& rb = BodyBox({0, 10, 0}, {1, 1, 1});
    rb.useGravity = false;
    rb.SetVelocity({1, 0, 0});
    Frames(1);
    rb.transform().SetPosition({50, 10, 0});  // moved from outside
    Frames(1);
    // The step after the move still adds 1/60 m at the old 1 m/s. A velocity derived from the jump
    // of about 50 m would be near 3000 m/s, which the next check would catch.
    EXPECT_NEAR(rb.position().x, 50.0f + kStep, 1e-3f);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, CompoundChildrenKeepTheirOwnLayers) {
    Ground();
    Object& root = scene().CreateObject("Vehicle");
    root.transform().SetPosition({0, 2, 0});
    Object& hull = scene().CreateObject("Hull", &root);
    hull.SetLayer(Layers::VEHICLE);
    hull.AddComponent<BoxCollider>()->SetSize({2, 1, 4});
    Object& seat = scene().CreateObject("Seat", &root);
    seat.SetLayer(Layers::SEAT);
    // The seat spans 0.7 to 1.3 m above the root and the hull's top is at 0.5 m, so a ray from
    // above passes the seat first. The layer mask decides which of them it reports.
    seat.transform().SetLocalPosition({0, 1, 0});
    seat.AddComponent<BoxCollider>()->SetSize({0.6f, 0.6f, 0.6f});
    // Hull and seat have no body of their own, so this one on the root takes both colliders as
    // parts of one compound.
    Rigidbody* rb = root.AddComponent<Rigidbody>();
    rb->mass = 500;
    RunUntil(2.0f);
    // The hull rests on the ground; the seat rides along above it.
    EXPECT_NEAR(root.transform().Position().y, 0.5f, 0.08f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, math::DOWN, hit, 10.0f, Layers::MASK_SEAT));
    EXPECT_EQ(hit.object, &seat);
    // The hit names the child as the object but the root's body as the rigidbody, so callers can
    // tell the part from the whole.
    EXPECT_EQ(hit.rigidbody, rb);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, math::DOWN, hit, 10.0f, Layers::Mask(Layers::VEHICLE)));
    EXPECT_EQ(hit.object, &hull);
    EXPECT_NEAR(hit.point.y, root.transform().Position().y + 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, CentreOfMassIsComputedAndCanBeSet) {
    Object& root = scene().CreateObject("Root");
    Object& heavy = scene().CreateObject("Big", &root);
    heavy.transform().SetLocalPosition({2, 0, 0});
    heavy.AddComponent<BoxCollider>()->SetSize({2, 2, 2});  // volume 8
    Object& light = scene().CreateObject("Small", &root);
    light.transform().SetLocalPosition({-2, 0, 0});
    light.AddComponent<BoxCollider>()->SetSize({1, 1, 1});  // volume 1
    Rigidbody* rb = root.AddComponent<Rigidbody>();
    // A mean weighted by volume: (16 - 2) / 9 = 1.56, pulled toward the big box. It is read before
    // any frame, so the value must be up to date as soon as the body exists.
    EXPECT_NEAR(rb->centerOfMass().x, (8 * 2.0f + 1 * -2.0f) / 9.0f, 1e-3f);
    // The point is relative to the root and replaces the computed centre, x offset included.
    rb->SetCenterOfMass({0, -1, 0});
    rb->useGravity = false;
    // A push at the centre of mass does not spin the body.
    rb->AddForceAtPosition({0, 0, 5}, rb->worldCenterOfMass(), ForceMode::Impulse);
    Frames(1);
    // If the push still acted around the old centre at x = 1.56, it would leave a spin here.
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-4f);
    EXPECT_NEAR(rb->worldCenterOfMass().y, root.transform().Position().y - 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicMovesArriveAtTheStepAndPushBodies) {
    Ground();
    Rigidbody& pusher = BodyBox({0, 1, 0}, {1, 2, 1}, 1.0f, "Pusher");
    pusher.isKinematic = true;
    // The pusher's face starts at x = 0.5 and the crate's at 0.7, so the pusher crosses a gap of
    // 0.2 m before it touches.
    Rigidbody& crate = BodyBox({1.2f, 0.5f, 0}, {1, 1, 1}, 1.0f, "Crate");
    Frames(10);
    for (int i = 0; i < 60; ++i) {
        pusher.MovePosition(pusher.position() + Vec3(2.0f * kStep, 0, 0));
        // MovePosition just sets a target. Until the frame runs, position() returns where the
        // previous step ended, which is i moves from the start.
        EXPECT_NEAR(pusher.position().x, 2.0f * kStep * i, 1e-4f) << "not before the step";
        Frames(1);
    }
    EXPECT_NEAR(pusher.position().x, 2.0f, 1e-3f);
    // The body was given positions and no velocity, so the 2 m/s comes from the move itself: 2/60
    // m in 1/60 s.
    EXPECT_NEAR(pusher.velocity().x, 2.0f, 1e-2f);
    // The pusher's face ends at x = 2.5, so the crate's centre, half a metre behind its own face,
    // should be near 3. The limit leaves room for error.
    EXPECT_GT(crate.position().x, 2.5f) << "pushed ahead of the kinematic body";
}

TEST_F(RigidbodyTest, FastBodiesDoNotTunnelThroughThinWalls) {
    StaticBox({0, 0, 10}, {4, 4, 0.1f}, 0, "Wall");
    Object& o = scene().CreateObject("Grenade");
    o.AddComponent<SphereCollider>()->SetRadius(0.05f);
    Rigidbody* rb = o.AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->SetVelocity({0, 0, 300});  // 5 m per step
    // Unhindered, ten steps would carry the body 50 m. No option for continuous collision is set,
    // so the default settings must stop it.
    Frames(10);
    EXPECT_LT(rb->position().z, 10.0f) << "stopped by the wall";
}

TEST_F(RigidbodyTest, DisabledBodyKeepsItsVelocityForLater) {
    Rigidbody& rb = BodyBox({0, 10, 0}, {1, 1, 1});
    rb.useGravity = false;
    rb.SetVelocity({0, 0, 3});
    Frames(1);
    rb.object().SetActive(false);
    Frames(5);
    // One step was simulated before the switch-off, so the body stands at 3/60 = 0.05 m however
    // many frames pass.
    EXPECT_NEAR(rb.position().z, 3.0f * kStep, 1e-4f) << "not simulated while inactive";
    rb.object().SetActive(true);
    Frames(1);
    EXPECT_NEAR(rb.velocity().z, 3.0f, 1e-4f);
    // Two simulated steps in all, one before and one after the pause: 2 * 3/60 = 0.1 m.
    EXPECT_NEAR(rb.position().z, 6.0f * kStep, 1e-4f);
}

TEST_F(RigidbodyTest, BodiesNestedInTheHierarchyMoveOnTheirOwn) {
    // As ragdoll bones are: each has its own body, the child's made first.
    Object& parent = scene().CreateObject("Hips");
    parent.transform().SetPosition({0, 10, 0});
    Object& child = scene().CreateObject("Spine", &parent);
    child.transform().SetLocalPosition({0, 1, 0});
    child.AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    Rigidbody* childBody = child.AddComponent<Rigidbody>();
    childBody->useGravity = false;  // floats where it is
    parent.AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    Rigidbody* parentBody = parent.AddComponent<Rigidbody>();  // falls
    RunUntil(1.0f);
    // Free fall for 1 s is about 4.9 m, so y is near 5.1. The tolerance covers the error of moving
    // in discrete steps.
    EXPECT_NEAR(parentBody->position().y, 10.0f - 0.5f * 9.81f, 0.2f);
    // The child began at 10 + 1 = 11 in the world. Its local offset has to change as the parent
    // falls, or it would come down too.
    EXPECT_NEAR(childBody->position().y, 11.0f, 1e-3f) << "not dragged down by its parent's transform";
    EXPECT_NEAR(glm::length(childBody->velocity()), 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, DestroyingABodyThatWasSwitchedOffFirstLeavesNothingBehind) {
    // Both ways of switching off take the body out of the simulation before it is destroyed, but
    // through different calls.
    struct Case {
        const char* what;
        bool objectInactive;  // the whole object switched off (a ragdoll put away) or just the body
    } cases[] = {{"body disabled", false}, {"object deactivated", true}};
    for (const Case& c : cases) {
        Object& root = scene().CreateObject("Ragdoll");
        root.transform().SetPosition({0, 3, 0});
        auto* rb = root.AddComponent<Rigidbody>();
        Object& part = scene().CreateObject("Part", &root);
        part.AddComponent<BoxCollider>();
        root.AddComponent<SphereCollider>();
        // Lets the body be built from the two colliders present so far, so that the one added next
        // comes too late for that build.
        Frames(2);
        // A collider added since the body's last build belongs to it but is not in its shape yet.
        scene().CreateObject("Late", &root).AddComponent<BoxCollider>();
        if (c.objectInactive)
            root.SetActive(false);
        else
            rb->SetEnabled(false);
        Frames(2);
        scene().Destroy(root);
        Frames(3);  // sanitizers catch a stale record touched by these steps
        RaycastHit hit;
        // The ray runs from y = 10 to -10 through the place where the object stood. A shape left
        // behind in the physics world would be hit.
        EXPECT_FALSE(Physics::Raycast({0, 10, 0}, math::DOWN, hit, 20.0f)) << c.what;
    }
}

TEST_F(RigidbodyTest, DestroyingAJointedChainInAnyStateIsClean) {
    // Variant 0 destroys the chain while it is running, 1 with the root's body disabled, and 2
    // with the middle bone's object inactive.
    for (int variant = 0; variant < 3; ++variant) {
        Object& root = scene().CreateObject("Hips");
        root.transform().SetPosition({0, 3, 0});
        // Here the body comes before its collider, the reverse of BodyBox, so the collider has to
        // join a body that already exists.
        root.AddComponent<Rigidbody>();
        root.AddComponent<BoxCollider>();
        Object* parent = &root;
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 3; ++i) {
            Object& bone = scene().CreateObject("Bone", parent);
            bone.transform().SetLocalPosition({0, 0.5f, 0});
            bodies.push_back(bone.AddComponent<Rigidbody>());
            bone.AddComponent<CapsuleCollider>();
            auto* j = bone.AddComponent<ConfigurableJoint>();
            // Ties each bone to the object above it, so that object must already have its
            // Rigidbody. The root gets one before the loop and each bone before it becomes the
            // next parent.
            j->connectedBody = Ref<Rigidbody>(parent->GetComponent<Rigidbody>());
            parent = &bone;
        }
        Frames(2);
        if (variant == 1) root.GetComponent<Rigidbody>()->SetEnabled(false);
        // Index 1 is the second of three bones, so the chain is broken in the middle, with joints
        // on both sides of it.
        if (variant == 2) bodies[1]->object().SetActive(false);
        Frames(2);
        // Destroying the root takes the nested bones with it, so joints and the bodies they
        // connect go in one call.
        scene().Destroy(root);
        Frames(3);
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, math::DOWN, hit, 20.0f));
}
