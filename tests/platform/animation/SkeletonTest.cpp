// The soldier skeleton as objects: names, proportions and axes; templates
// that bind their own bones; and where the animator's update falls in a frame.
#include "TestEngine.h"
#include "platform/animation/AnimationRig.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorIkPass.h"
#include "platform/animation/HumanoidSkeleton.h"
#include "platform/animation/SoldierAnimations.h"
#include "platform/core/Scene.h"
#include "platform/core/TemplateLibrary.h"

namespace {
using B = HumanBone;
std::vector<std::string> order;

// Records where in the frame it runs and what the head looks like there; its
// LateUpdate then overrides the head, as ragdoll blending or aiming code does.
class Probe : public Component, public AnimatorIkPass {
    FRONTLINE_COMPONENT(Probe, Component)
public:
    Quat marker = math::Euler(0, 0, 70);
    bool headWasMarkerInUpdate = false;
    bool headWasMarkerInLateUpdate = false;
    void OnAnimatorIK(Animator&, int) override { order.push_back("ik"); }

protected:
    void Update() override {
        order.push_back("update");
        headWasMarkerInUpdate = IsMarker();
    }
    void LateUpdate() override {
        order.push_back("late");
        headWasMarkerInLateUpdate = IsMarker();
        GetComponent<Animator>()->GetBoneTransform(B::Head)->SetLocalRotation(marker);
    }

private:
    bool IsMarker() const {
        return math::Angle(GetComponent<Animator>()->GetBoneTransform(B::Head)->LocalRotation(), marker) <
               0.01f;
    }
};

class SkeletonTest : public EngineTest {
protected:
    SkeletonTest() { order.clear(); }
    Animator& Soldier(Object& o) {
        Animator* a = o.AddComponent<Animator>();
        EXPECT_TRUE(a->SetController(std::string(SoldierAnimations::CONTROLLER)));
        return *a;
    }
};
}  // namespace

TEST_F(SkeletonTest, AnimatorBuildsTheSoldierSkeletonUnderItsObject) {
    Object& o = scene().CreateObject("soldier");
    Animator& a = Soldier(o);
    Transform& root = o.transform();
    ASSERT_NE(root.Find("Hips"), nullptr);
    EXPECT_EQ(root.Find("Hips/Spine/Chest/Neck/Head"), a.GetBoneTransform(B::Head));
    EXPECT_EQ(root.Find("Hips/Spine/Chest/RightShoulder/RightUpperArm/RightLowerArm/RightHand"),
              a.GetBoneTransform(B::RightHand));
    EXPECT_EQ(root.Find("Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot/LeftToes"), a.GetBoneTransform("LeftToes"));
    EXPECT_NE(a.GetBoneTransform(B::RightHand)->Find(HumanoidSkeleton::WEAPON_GRIP), nullptr);
    for (int b = 0; b < HUMAN_BONE_COUNT; ++b) EXPECT_NE(a.GetBoneTransform(static_cast<B>(b)), nullptr);

    // Bind pose of a 1.8 m soldier standing at the root.
    EXPECT_NEAR(a.GetBoneTransform(B::Hips)->Position().y, 0.96f, 1e-4f);
    EXPECT_NEAR(a.GetBoneTransform(B::Head)->Position().y, 1.60f, 0.01f);
    EXPECT_NEAR(a.GetBoneTransform(B::LeftFoot)->Position().y, 0.08f, 1e-4f);
    EXPECT_LT(a.GetBoneTransform(B::LeftHand)->Position().x, -0.2f) << "left is -x";
    EXPECT_GT(a.GetBoneTransform(B::RightHand)->Position().x, 0.2f);

    // A second bind finds the bones rather than building more.
    size_t objects = scene().ObjectCount();
    a.Rebind();
    EXPECT_EQ(scene().ObjectCount(), objects);
}

TEST_F(SkeletonTest, BoneAxesAreTheRagdollsDefaults) {
    // Every bone: -x along the body toward the head, z forward, y to the right.
    Object& o = scene().CreateObject("soldier");
    o.transform().SetRotation(math::Euler(0, 90, 0));  // facing +x
    std::vector<Object*> bones = HumanoidSkeleton::Build(o);
    ASSERT_EQ(bones.size(), static_cast<size_t>(HUMAN_BONE_COUNT));
    for (B bone : {B::Hips, B::Spine, B::Chest, B::Head}) {
        const Transform& t = bones[ToIndex(bone)]->transform();
        EXPECT_LT(math::Angle(-t.Right(), math::UP), 0.01f) << HumanBoneName(bone);
        EXPECT_LT(math::Angle(t.Forward(), o.transform().Forward()), 0.01f) << HumanBoneName(bone);
        EXPECT_LT(math::Angle(t.Up(), o.transform().Right()), 0.01f) << HumanBoneName(bone);
    }
}

TEST_F(SkeletonTest, TemplateCopiesBindTheirOwnBones) {
    // One template with its skeleton built in, one that builds it when created.
    auto built = std::make_unique<Prototype>();
    Object& builtRoot = built->Create("Built");
    HumanoidSkeleton::Build(*built, builtRoot);
    builtRoot.AddComponent<Animator>()->controller = std::string(SoldierAnimations::CONTROLLER);
    auto bare = std::make_unique<Prototype>();
    bare->Create("Bare").AddComponent<Animator>()->controller = std::string(SoldierAnimations::CONTROLLER);
    engine.templates.Add("Built", std::move(built));
    engine.templates.Add("Bare", std::move(bare));

    for (const char* name : {"Built", "Bare"}) {
        Object* first = Instantiate(TemplateRef{name}, {0, 0, 0}, math::IDENTITY);
        Object* second = Instantiate(TemplateRef{name}, {3, 0, 0}, math::IDENTITY);
        ASSERT_TRUE(first && second);
        Transform* h1 = first->GetComponent<Animator>()->GetBoneTransform(B::Hips);
        Transform* h2 = second->GetComponent<Animator>()->GetBoneTransform(B::Hips);
        ASSERT_TRUE(h1 && h2) << name;
        EXPECT_TRUE(h1->IsChildOf(first->transform())) << name;
        EXPECT_TRUE(h2->IsChildOf(second->transform())) << name;
        EXPECT_EQ(first->transform().Find("Hips/Spine")->ChildCount(), 1u) << name << ": one skeleton each";
    }
    Frames(2);
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(SkeletonTest, AnimatorPosesBonesBetweenUpdateAndLateUpdate) {
    Object& o = scene().CreateObject("soldier");
    Probe* probe = o.AddComponent<Probe>();
    Soldier(o);
    Frames(1);
    order.clear();
    Frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "ik", "late", "update", "ik", "late"}));
    // LateUpdate's override lasts to the end of the frame and into the next
    // Update; then the animator writes its pose again.
    EXPECT_TRUE(probe->headWasMarkerInUpdate);
    EXPECT_FALSE(probe->headWasMarkerInLateUpdate);
}

TEST_F(SkeletonTest, DisabledAnimatorKeepsItsLastPose) {
    Object& o = scene().CreateObject("soldier");
    Animator& a = Soldier(o);
    a.SetTrigger(SoldierAnimations::HAIL);
    Frames(30);
    Quat arm = a.GetBoneTransform(B::LeftUpperArm)->LocalRotation();
    uint64_t poses = a.PoseUpdates();
    a.SetEnabled(false);
    Frames(30);
    EXPECT_EQ(a.PoseUpdates(), poses);
    EXPECT_LT(math::Angle(a.GetBoneTransform(B::LeftUpperArm)->LocalRotation(), arm), 1e-3f);
    a.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(a.GetCurrentStateInfo(SoldierAnimations::AIM_LAYER).name, "Hail")
        << "state kept while disabled";
}

TEST_F(SkeletonTest, WeaponGripHoldsTheRifleAheadWhenAiming) {
    Object& o = scene().CreateObject("soldier");
    o.transform().SetRotation(math::Euler(0, 30, 0));
    Animator& a = Soldier(o);
    Transform* grip = a.GetBoneTransform(B::RightHand)->Find(HumanoidSkeleton::WEAPON_GRIP);
    ASSERT_NE(grip, nullptr);
    Object& model = scene().CreateObject("rifle", &grip->object());
    Frames(10);
    const Transform& rifle = model.transform();
    EXPECT_LT(math::Angle(rifle.Forward(), o.transform().Forward()), 8.0f) << "muzzle ahead";
    EXPECT_LT(math::Angle(rifle.Up(), math::UP), 15.0f) << "upright";
    // The grip is in the right hand, at shoulder height in front of the chest.
    Vec3 local = o.transform().InverseTransformPoint(rifle.Position());
    EXPECT_GT(local.x, 0.0f);
    EXPECT_NEAR(local.y, 1.38f, 0.08f);
    EXPECT_GT(local.z, 0.05f);
}
