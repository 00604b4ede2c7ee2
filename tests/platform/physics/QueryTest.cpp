// Casts and overlaps: layer masks, triggers, hit records, static colliders that move.
#include <set>

#include "PhysicsFixture.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"

namespace {

// One box per layer in use (plus two others, and the last of the 32), in a row along x.
const int kLayers[] = {0, 2, 5, 8, 10, 11, 12, 16, 31};

// One row of the mask table. The sets are compared whole, so a layer missing from the result fails
// the test just as an extra one does.
struct MaskCase {
    const char* name;
    int mask;
    std::set<int> hits;
};

// The sets can hold only layers that have a box in kLayers. A layer added there must also be added
// to each row whose mask covers it, and at least to "everything".
const MaskCase kMasks[] = {
    {"level", Layers::MASK_LEVEL, {0}},
    {"ram", Layers::MASK_HITBOX, {8}},
    {"use ray", Layers::MASK_SEAT, {11}},
    {"grenades", Layers::MASK_LEVEL_AND_VEHICLES, {0, 12}},
    {"line of fire", Layers::MASK_ACTORS_AND_VEHICLES, {8, 10, 12}},
    {"projectiles", Layers::MASK_ALL_BUT_SEATS, {0, 2, 5, 8, 10, 12, 16, 31}},
    {"default", Layers::MASK_DEFAULT, {0, 5, 8, 10, 11, 12, 16, 31}},
    {"the last layer", Layers::Mask(31), {31}},
    {"everything", Layers::MASK_ALL, {0, 2, 5, 8, 10, 11, 12, 16, 31}},
};

}  // namespace

class LayerMaskTest : public PhysicsTest {
protected:
    // Puts box i at x = 3i, so its place in kLayers gives both its layer and its position. The 1 m
    // boxes leave 2 m gaps, wide enough that a probe aimed at one box can't touch its neighbour.
    void SetUp() override {
        for (size_t i = 0; i < std::size(kLayers); ++i) StaticBox({i * 3.0f, 0, 0}, {1, 1, 1}, kLayers[i]);
    }
    // The layers a cast with `mask` reports, probing each box from above.
    template <class Cast>
    std::set<int> LayersHit(int mask, Cast cast) {
        // The layer is read from the object that was hit, not from kLayers[i], so the set shows
        // what the query really returned. A set also drops the order, which doesn't matter here.
        std::set<int> found;
        for (size_t i = 0; i < std::size(kLayers); ++i) {
            RaycastHit hit;
            if (cast(Vec3(i * 3.0f, 5, 0), mask, hit)) found.insert(hit.object->Layer());
        }
        return found;
    }
};

TEST_F(LayerMaskTest, EachMaskHitsExactlyTheLayersItNames) {
    for (const MaskCase& c : kMasks) {
        // The three casts take the same arguments so that LayersHit can run each of them. They
        // start at y = 5 and reach 10 m down, well past the boxes, which span y from -0.5 to 0.5.
        // A miss can therefore only come from the mask.
        auto ray = [](const Vec3& o, int mask, RaycastHit& hit) {
            return Physics::Raycast(o, math::DOWN, hit, 10.0f, mask);
        };
        auto sphere = [](const Vec3& o, int mask, RaycastHit& hit) {
            return Physics::SphereCast(o, 0.3f, math::DOWN, hit, 10.0f, mask);
        };
        auto box = [](const Vec3& o, int mask, RaycastHit& hit) {
            return Physics::BoxCast(o, Vec3(0.3f), math::DOWN, hit, math::IDENTITY, 10.0f, mask);
        };
        EXPECT_EQ(LayersHit(c.mask, ray), c.hits) << c.name << " (ray)";
        EXPECT_EQ(LayersHit(c.mask, sphere), c.hits) << c.name << " (sphere)";
        EXPECT_EQ(LayersHit(c.mask, box), c.hits) << c.name << " (box)";
        std::set<int> overlapped;
        // The overlap needs no direction: a 0.6 m sphere in the middle of each box pokes 0.1 m out
        // of its faces, while the next box begins 2.5 m away.
        for (size_t i = 0; i < std::size(kLayers); ++i)
            for (Collider* col : Physics::OverlapSphere(Vec3(i * 3.0f, 0, 0), 0.6f, c.mask))
                overlapped.insert(col->object().Layer());
        EXPECT_EQ(overlapped, c.hits) << c.name << " (overlap)";
    }
}

TEST_F(LayerMaskTest, ALayerChangeIsFollowed) {
    // A seated soldier's hit colliders move from layer 8 to 16.
    Object* box = scene().Objects()[3].get();
    // SetUp makes the boxes in kLayers order, so entry 3 is the layer 8 box at x = 3 * 3 = 9,
    // where the rays below are aimed. The assert stops the test if that order ever changes.
    ASSERT_EQ(box->Layer(), 8);
    box->SetLayer(Layers::SEATED_HITBOX);
    // The queries are asked after a frame has run, so that is when the new layer has to be in
    // effect.
    Frames(1);
    RaycastHit hit;
    // Both rays are needed: the first shows that the old layer has let go of the box, the second
    // that the new one has taken it.
    EXPECT_FALSE(Physics::Raycast({9, 5, 0}, math::DOWN, hit, 10.0f, Layers::MASK_HITBOX));
    ASSERT_TRUE(Physics::Raycast({9, 5, 0}, math::DOWN, hit, 10.0f, Layers::Mask(Layers::SEATED_HITBOX)));
    EXPECT_EQ(hit.object, box);
}

using QueryTest = PhysicsTest;

TEST_F(QueryTest, RaycastFillsTheHitRecord) {
    // The box spans z = 4 to 6, so a ray from z = 0 meets its near face after 4 m, with the normal
    // pointing back along -z.
    Object& box = StaticBox({0, 1, 5}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 2}, hit));  // direction need not be unit length
    // The direction above has length 2. A distance counted in multiples of it would come out as 2,
    // so 4 shows that it is measured in metres.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.object, &box);
    EXPECT_EQ(hit.collider, box.GetComponent<BoxCollider>());
    // StaticBox adds a collider but no Rigidbody, and the record must say so with a null.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 3.9f)) << "beyond maxDistance";
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 0}, hit)) << "a zero direction hits nothing";
}

TEST_F(QueryTest, RaycastAllIsSortedAndReportsEachColliderOnce) {
    // Made in the order far, near, middle, so neither the order of creation nor its reverse would
    // pass for sorted by distance.
    StaticBox({0, 0, 9}, {1, 1, 1}, 0, "Far");
    StaticBox({0, 0, 3}, {1, 1, 1}, 0, "Near");
    StaticBox({0, 0, 6}, {1, 1, 1}, 0, "Middle");
    auto hits = Physics::RaycastAll({0, 0, 0}, math::FORWARD, 20.0f);
    // Three hits for three boxes means that none is reported twice. It is an assert because the
    // lines below index into the result.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object->name, "Near");
    EXPECT_EQ(hits[1].object->name, "Middle");
    EXPECT_EQ(hits[2].object->name, "Far");
}

TEST_F(QueryTest, TriggersAreReportedOnlyWhenAsked) {
    Object& zone = StaticBox({0, 0, 5}, {2, 2, 2}, 0, "Zone");
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    zone.GetComponent<BoxCollider>()->SetSize({2, 2, 2});
    RaycastHit hit;
    // The two rays differ only in the last argument, since MASK_ALL covers the zone's layer 0
    // anyway. The overlap pair below makes the same comparison.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, math::FORWARD, hit, 10.0f));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, math::FORWARD, hit, 10.0f, Layers::MASK_ALL,
                                 QueryTriggerInteraction::Collide));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 0.5f).empty());
    EXPECT_EQ(
        Physics::OverlapSphere({0, 0, 5}, 0.5f, Layers::MASK_ALL, QueryTriggerInteraction::Collide).size(),
        1u);
}

TEST_F(QueryTest, SweepsSkipWhatTheyStartInside) {
    // This box spans -2 to 2 on each axis, so the 0.5 m sphere starts wholly inside it. Were it
    // reported, it would hide the box ahead.
    StaticBox({0, 0, 0}, {4, 4, 4}, 0, "Around");
    StaticBox({0, 0, 8}, {1, 1, 1}, 0, "Ahead");
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, math::FORWARD, hit, 20.0f));
    EXPECT_EQ(hit.object->name, "Ahead");
    EXPECT_NEAR(hit.distance, 7.0f, 0.05f);  // sphere front meets the box face at z = 7.5
}

TEST_F(QueryTest, BoxCastNonAllocKeepsTheClosestHits) {
    // Five boxes stand in the path, centred at z = 3, 5, 7, 9 and 11, but the buffer below holds
    // three.
    for (int i = 0; i < 5; ++i) StaticBox({0, 0, 3.0f + 2.0f * i}, {1, 1, 1});
    RaycastHit results[3];
    int n = Physics::BoxCastNonAlloc({0, 0, 0}, Vec3(0.2f), math::FORWARD, results, 3);
    ASSERT_EQ(n, 3);
    EXPECT_LT(results[0].distance, results[1].distance);
    EXPECT_LT(results[1].distance, results[2].distance);
    // The nearest face is at z = 2.5 and the swept box reaches 0.2 m ahead of its centre, which
    // leaves 2.3 m of travel.
    EXPECT_NEAR(results[0].distance, 2.3f, 0.05f);
}

TEST_F(QueryTest, StaticCollidersFollowTheirTransform) {
    Object& door = StaticBox({0, 0, 5}, {2, 2, 0.2f}, 0, "Door");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, math::FORWARD, hit, 10.0f));
    door.transform().SetPosition({10, 0, 5});
    Frames(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, math::FORWARD, hit, 10.0f)) << "the old place is free";
    EXPECT_TRUE(Physics::Raycast({10, 0, 0}, math::FORWARD, hit, 10.0f)) << "the new place blocks";
    // Scale resizes the shape.
    door.transform().SetLocalScale({1, 1, 20});
    // Applies the new scale without running a frame. The door is now 0.2 * 20 = 4 m thick, from z
    // = 3 to 7, so the ray meets it at 3 m instead of 4.9 m.
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({10, 0, 0}, math::FORWARD, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-2f);
}

TEST_F(QueryTest, DisabledAndDestroyedCollidersAreGone) {
    Object& a = StaticBox({0, 0, 5}, {1, 1, 1}, 0, "A");
    Object& b = StaticBox({3, 0, 5}, {1, 1, 1}, 0, "B");
    a.GetComponent<BoxCollider>()->SetEnabled(false);
    scene().Destroy(b);
    // One frame serves both the disabled collider and the destroyed object before the rays look
    // for them.
    Frames(1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, math::FORWARD, hit, 10.0f));
    EXPECT_FALSE(Physics::Raycast({3, 0, 0}, math::FORWARD, hit, 10.0f));
    a.GetComponent<BoxCollider>()->SetEnabled(true);
    // No frame runs after the collider is enabled again, so the query has to find it at once.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, math::FORWARD, hit, 10.0f));
}

// A kinematic body like a walking soldier's: placed by its transform and
// turned by MoveRotation in the same frame. Its colliders in the query world
// are placed once, after the step, and queries then see them where the body is.
TEST_F(QueryTest, AKinematicBodyMovedAndTurnedIsQueriedWhereItEndsUp) {
    Object& soldier = scene().CreateObject("Soldier");
    Rigidbody* rb = soldier.AddComponent<Rigidbody>();
    rb->isKinematic = true;
    Object& arm = scene().CreateObject("Arm", &soldier);
    arm.transform().SetLocalPosition({1.0f, 0, 0});  // a box held out to the body's right
    arm.AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.0f, 5, 0}, math::DOWN, hit, 10.0f));
    // Both position and angle are absolute for the step, not added to the last one: step 6 ends at
    // x = 1.8, turned 90 degrees.
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        const Vec3 at(0.3f * static_cast<float>(step), 0, 0);
        soldier.transform().SetPosition(at);
        rb->MoveRotation(math::AngleAxis(15.0f * static_cast<float>(step), math::UP));
        Frames(1);
        // Read after the frame, when the turn has reached the transform. The ray then tests
        // whether the query world agrees with the transform.
        const Vec3 armAt = arm.transform().Position();
        ASSERT_TRUE(Physics::Raycast(armAt + Vec3(0, 5, 0), math::DOWN, hit, 10.0f))
            << "the arm is where it went";
        EXPECT_EQ(hit.collider, arm.GetComponent<BoxCollider>());
        EXPECT_NEAR(hit.point.y, 0.1f, 5e-3f);  // the box margin rounds its top
        EXPECT_NEAR(hit.point.x, armAt.x, 1e-3f);
        EXPECT_NEAR(hit.point.z, armAt.z, 1e-3f);
        const Vec3 unturned = at + Vec3(1.0f, 0, 0);
        // At step 2 the body has turned 30 degrees, which carries the arm sin 30 = 0.5 m sideways
        // in z, far more than its 0.1 m half-size. A collider that was moved but not turned would
        // still be hit here.
        if (step >= 2) {
            EXPECT_FALSE(Physics::Raycast(unturned + Vec3(0, 5, 0), math::DOWN, hit, 10.0f))
                << "and not where it would be unturned";
        }
    }
}
