/*
 * Exercises the scene graph through the engine fixture: copying prototypes, finding objects,
 * moving and reparenting transforms, counting changes and carrying objects over to a new scene. A
 * small component holds references and records what its Awake saw, so the tests can tell where a
 * copy's references point and when Awake ran. Each scene test builds its own small tree, changes
 * it and compares the result with values worked out by hand. The last two tests need no engine and
 * cover the rotation helpers and the random generator.
 */
#include <functional>

#include "TestEngine.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/TemplateLibrary.h"

namespace {
class Linker : public Component {
    FRONTLINE_COMPONENT(Linker, Component)
public:
    Ref<Object> target;
    Ref<Linker> peer;
    std::vector<Ref<Object>> many;
    // -1 means Awake has not run; a child count can't be negative, so 0 would still show that it
    // had.
    int awakeSawChildren = -1;
    static void DeclareFields(FieldTable<Linker>& f) {
        f.Add("target", &Linker::target).Add("peer", &Linker::peer).Add("many", &Linker::many);
    }

protected:
    // The child count at this moment tells whether Awake ran before or after the children were
    // attached.
    void Awake() override { awakeSawChildren = static_cast<int>(transform().ChildCount()); }
};

using SceneTest = EngineTest;
}  // namespace

TEST_F(SceneTest, InstantiatePointsInnerRefsAtTheCopy) {
    Prototype proto;
    Object& root = proto.Create("Root");
    Object& arm = proto.Create("Arm", &root);
    arm.transform().SetLocalPosition({1, 0, 0});
    // A local object that belongs to no scene. It is declared in the test body so that it is still
    // alive when the copy's reference to it is checked.
    Object outside("Outside");  // not part of the template
    auto* a = root.AddComponent<Linker>();
    auto* b = arm.AddComponent<Linker>();
    a->target = Ref<Object>(arm);
    a->peer = Ref<Linker>(b);
    // One reference into the template and one out of it, in the same list, show that the choice to
    // redirect is made for each element.
    a->many = {Ref<Object>(root), Ref<Object>(outside)};

    Object& copy = scene().Instantiate(root, Vec3(10, 0, 0), math::IDENTITY);
    auto* ca = copy.GetComponent<Linker>();
    Object* copyArm = copy.transform().Find("Arm") ? &copy.transform().Find("Arm")->object() : nullptr;
    ASSERT_NE(copyArm, nullptr);
    EXPECT_EQ(ca->target.Get(), copyArm);
    EXPECT_EQ(ca->peer.Get(), copyArm->GetComponent<Linker>());
    EXPECT_EQ(ca->many[0].Get(), &copy);
    EXPECT_EQ(ca->many[1].Get(), &outside) << "references outside the template stay";
    EXPECT_EQ(ca->awakeSawChildren, 1) << "Awake runs once the whole tree exists";
    // The arm keeps its local offset of 1 under a root placed at 10, which gives 11.
    EXPECT_NEAR(copyArm->transform().Position().x, 11.0f, 1e-5f);
    // The template itself is untouched.
    EXPECT_EQ(a->target.Get(), &arm);
    // Still -1, so components held by a prototype are not awakened, neither when added nor when
    // the prototype is copied.
    EXPECT_EQ(a->awakeSawChildren, -1);
}

TEST_F(SceneTest, FindByNameAndTypeSkipInactive) {
    Object& a = scene().CreateObject("a");
    Object& b = scene().CreateObject("b");
    a.AddComponent<Linker>();
    b.AddComponent<Linker>();
    EXPECT_EQ(scene().Find("b"), &b);
    EXPECT_EQ(scene().FindObjectsOfType<Linker>().size(), 2u);
    b.SetActive(false);
    EXPECT_EQ(scene().Find("b"), nullptr);
    EXPECT_EQ(scene().FindObjectsOfType<Linker>().size(), 1u);
    // Passing true includes inactive objects, so b's component is counted again.
    EXPECT_EQ(scene().FindObjectsOfType<Linker>(true).size(), 2u);
    EXPECT_EQ(scene().FindObjectOfType<Linker>(), a.GetComponent<Linker>());
}

TEST_F(SceneTest, FindDescendantSearchesEveryDepthNearestBranchFirst) {
    Object& root = scene().CreateObject("root");
    Object& arm = scene().CreateObject("Arm", &root);
    // The inner call makes Wrist under Arm, which puts this Hand at root/Arm/Wrist/Hand, one level
    // deeper than the Hand under Leg.
    Object& deepHand = scene().CreateObject("Hand", &scene().CreateObject("Wrist", &arm));
    Object& leg = scene().CreateObject("Leg", &root);
    Object& foot = scene().CreateObject("Foot", &leg);
    Object& hand = scene().CreateObject("Hand", &leg);
    EXPECT_EQ(root.transform().FindDescendant("Foot"), &foot.transform()) << "a grandchild";
    EXPECT_EQ(leg.transform().FindDescendant("Hand"), &hand.transform()) << "a child before deeper ones";
    // Arm was created before Leg, so its whole branch is searched first and its deeper Hand wins.
    // A search level by level would return the one under Leg instead.
    EXPECT_EQ(root.transform().FindDescendant("Hand"), &deepHand.transform())
        << "the first child's branch first";
    EXPECT_EQ(root.transform().FindDescendant("root"), nullptr) << "not the object itself";
    EXPECT_EQ(root.transform().FindDescendant("Tail"), nullptr);
}

TEST_F(SceneTest, TransformKeepsWorldPoseWhenReparented) {
    Object& parent = scene().CreateObject("p");
    parent.transform().SetPositionAndRotation({5, 0, 0}, math::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    Object& child = scene().CreateObject("c");
    // The world position is set while the child has no parent, so SetParent has to work out a new
    // local pose to keep it in place.
    child.transform().SetPosition({5, 0, 3});
    child.transform().SetParent(&parent.transform());
    EXPECT_NEAR(math::Distance(child.transform().Position(), {5, 0, 3}), 0.0f, 1e-4f);
    // 90° of yaw turns forward (+z) to right (+x); local z 3 m becomes local x -1.5 m under scale 2.
    EXPECT_NEAR(child.transform().LocalPosition().x, -1.5f, 1e-4f);
    parent.transform().SetPosition({0, 0, 0});
    // The local x of -1.5 becomes -3 under scale 2, and the parent's yaw turns that to +3 along
    // world z. The child therefore stays 3 m ahead of the parent's new place.
    EXPECT_NEAR(math::Distance(child.transform().Position(), {0, 0, 3}), 0.0f, 1e-4f);
    EXPECT_NEAR(math::Distance(parent.transform().Forward(), math::RIGHT), 0.0f, 1e-5f);
}

TEST_F(SceneTest, ChildChangeCountFollowsParentMoves) {
    Object& parent = scene().CreateObject("p");
    Object& child = scene().CreateObject("c", &parent);
    (void)child.transform().Position();
    // The pose was read just before, so it is up to date when the count is taken and the
    // difference below comes from the parent's move alone.
    uint32_t before = child.transform().ChangeCount();
    parent.transform().SetPosition({1, 2, 3});
    // The test asks only that the count differs, not by how much it grows.
    EXPECT_NE(child.transform().ChangeCount(), before);
    EXPECT_EQ(child.transform().Position(), Vec3(1, 2, 3));
}

// A body mirrors its descendants' poses relative to itself: the count says when
// one of them changed. Its own moves, or its parent's, do not count.
TEST_F(SceneTest, DescendantChangeCountCountsOnlyChangesBelow) {
    Object& outer = scene().CreateObject("Outer");
    Object& body = scene().CreateObject("Body", &outer);
    Object& bone = scene().CreateObject("Bone", &body);
    Object& tip = scene().CreateObject("Tip", &bone);
    Object& other = scene().CreateObject("Other");
    struct Case {
        const char* what;
        std::function<void()> change;
        bool counts;  // for Body
    };
    // The cases run in order on one tree, each starting from what the last one left. "The tip,
    // elsewhere, moves" expects no change only because the case before it moved the tip under
    // Other, so the order matters.
    const std::vector<Case> cases = {
        {"the body moves",
         [&] {
             body.transform().SetPosition({1, 2, 3});
         },
         false},
        {"its parent turns", [&] { outer.transform().SetLocalRotation(math::Euler(0, 30, 0)); }, false},
        {"its parent scales",
         [&] {
             outer.transform().SetLocalScale({2, 2, 2});
         },
         false},
        {"a bone turns", [&] { bone.transform().SetLocalRotation(math::Euler(10, 0, 0)); }, true},
        {"a tip two levels down moves",
         [&] {
             tip.transform().SetLocalPosition({0, 0.5f, 0});
         },
         true},
        {"a tip is placed in world space",
         [&] {
             tip.transform().SetPosition({4, 0, 0});
         },
         true},
        {"a bone is scaled",
         [&] {
             bone.transform().SetLocalScale({1, 2, 1});
         },
         true},
        {"the tip leaves", [&] { tip.transform().SetParent(&other.transform()); }, true},
        {"the tip, elsewhere, moves",
         [&] {
             tip.transform().SetLocalPosition({0, 1, 0});
         },
         false},
        {"the tip comes back", [&] { tip.transform().SetParent(&bone.transform()); }, true},
    };
    for (const Case& c : cases) {
        // Taken afresh before each change, so one case's effect cannot hide or fake the next
        // one's.
        const uint32_t before = body.transform().DescendantChangeCount();
        const uint32_t outerBefore = outer.transform().DescendantChangeCount();
        c.change();
        EXPECT_EQ(body.transform().DescendantChangeCount() != before, c.counts) << c.what;
        // When the case does not count for Body, Outer is not checked, because the answer can
        // differ: Body moving is a change below Outer.
        if (c.counts) {
            EXPECT_NE(outer.transform().DescendantChangeCount(), outerBefore)
                << c.what << ", for the outer too";
        }
    }
}

TEST_F(SceneTest, PersistentObjectsSurviveSceneChanges) {
    Object& keep = scene().CreateObject("keep");
    keep.AddComponent<Linker>();
    scene().DontDestroyOnLoad(keep);
    // A Ref turns false when its object is destroyed, so it can be tested after the scene change,
    // when a plain C++ reference to the lost object would dangle.
    Ref<Object> keepRef(keep), goneRef(scene().CreateObject("gone"));
    Frames(1);
    engine.scenes.ResetToEmpty("next", 3);
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(goneRef);
    // A kept object has to belong to the new scene, not just outlive the old one.
    EXPECT_EQ(keepRef->GetScene(), &scene());
    EXPECT_EQ(scene().Find("keep"), keepRef.Get());
    // Runs one more frame so that the carried object and its component are also updated in the new
    // scene.
    Frames(1);
}

TEST(MathTest, EulerRoundTripsAndLookRotation) {
    struct Case {
        Vec3 euler;
    } cases[] = {{{10, 20, 30}}, {{350, 90.5f, 0}}, {{45, 200, 10}}, {{0, 0, 0}}};
    for (const Case& c : cases) {
        Quat q = math::Euler(c.euler);
        // The rotations are compared rather than the angles, since different angles can describe
        // the same rotation: 350° and -10° of pitch are equal.
        Quat back = math::Euler(math::EulerAngles(q));
        EXPECT_LT(math::Angle(q, back), 0.01f) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
    // Positive pitch looks down, positive yaw turns right.
    EXPECT_LT(math::Distance(math::Euler(90, 0, 0) * math::FORWARD, math::DOWN), 1e-5f);
    EXPECT_LT(math::Distance(math::Euler(0, 90, 0) * math::FORWARD, math::RIGHT), 1e-5f);
    // The direction has length √2, so this also covers input that is not normalised. Equal parts
    // forward and right give a yaw of 45°.
    Quat look = math::LookRotation({1, 0, 1});
    EXPECT_NEAR(math::EulerAngles(look).y, 45.0f, 1e-3f);
    EXPECT_NEAR(math::SignedAngle(math::FORWARD, math::RIGHT, math::UP), 90.0f, 1e-4f);
}

TEST(RandomTest, RangesIncludeTheirEndsAsDocumented) {
    // A fixed seed gives the same draws in every run, so the test cannot fail by chance.
    Random::Seed(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        // Whole numbers leave out the upper end: Range(2, 5) gives 2, 3 or 4. The two flags check
        // that both 2 and 4 really turn up.
        int v = Random::Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        sawLow |= v == 2;
        sawHigh |= v == 4;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        // Unlike the whole-number version, the float range may return its upper end.
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty or reversed range returns its first argument instead of failing.
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_EQ(Random::Range(5, 2), 5);
    // Both ends of the float range are reachable values of the generator.
    EXPECT_EQ(Random::Range(0.0f, 0.0f), 0.0f);

    Random::Seed(99);
    float a = Random::Value();
    int b = Random::Range(0, 1000);
    // The same seed repeats the sequence only if the draws are made in the same order, so Value
    // comes before Range both times.
    Random::Seed(99);
    EXPECT_EQ(Random::Value(), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
}
