// The soldier's layers: weights change the pose of their own bones only; and
// culling skips the pose work of an unseen soldier but keeps its state.
#include "TestEngine.h"
#include "platform/animation/AnimationRig.h"
#include "platform/animation/Animator.h"
#include "platform/animation/SoldierAnimations.h"
#include "platform/core/Scene.h"

namespace {
using S = SoldierAnimations;
using B = HumanBone;

// Builds soldiers on the shared soldier controller and reads their bones. Several cases place two
// soldiers that differ in one setting, so one serves as the reference pose for the other and no
// absolute bone angles need to be stored here.
class AnimatorLayersTest : public EngineTest {
protected:
    Animator& Soldier(Vec3 at = Vec3(0)) {
        Object& o = scene().CreateObject("soldier");
        o.transform().SetPosition(at);
        Animator* a = o.AddComponent<Animator>();
        // The ASSERT macros only work in functions that return void, so a refused controller is
        // recorded with EXPECT and the test goes on.
        EXPECT_TRUE(a->SetController(std::string(S::CONTROLLER)));
        return *a;
    }
    // Local rotations leave out the parents' motion, so a chest on lowered hips still compares
    // equal if its own layer did not change.
    static Quat Local(Animator& a, B bone) { return a.GetBoneTransform(bone)->LocalRotation(); }
    // Angle at a joint between its two bones, from world positions (180 = straight).
    static float JointAngle(Animator& a, B upper, B lower, B end) {
        Vec3 p0 = a.GetBoneTransform(upper)->Position(), p1 = a.GetBoneTransform(lower)->Position();
        Vec3 p2 = a.GetBoneTransform(end)->Position();
        // Both vectors start at the middle joint, which makes a straight limb 180° and a bent one
        // less.
        return math::Angle(p0 - p1, p2 - p1);
    }
};
}  // namespace

TEST_F(AnimatorLayersTest, LayersAndTheirDefaults) {
    Animator& a = Soldier();
    // The layer constants are used as indices below, so a wrong count ends the test here.
    ASSERT_EQ(a.LayerCount(), 4);
    EXPECT_EQ(a.GetLayerIndex("Aim"), S::AIM_LAYER);
    EXPECT_EQ(a.GetLayerIndex("Crouch"), S::CROUCH_LAYER);
    EXPECT_EQ(a.GetLayerIndex("Ragdoll"), S::RAGDOLL_LAYER);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(S::AIM_LAYER), 1.0f);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(S::CROUCH_LAYER), 0.0f);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(S::RAGDOLL_LAYER), 0.0f);

    // Weights are clamped to at most 1, so 1.7 is stored as 1.
    a.SetLayerWeight(S::CROUCH_LAYER, 1.7f);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(S::CROUCH_LAYER), 1.0f);
    a.SetLayerWeight(S::BASE_LAYER, 0.2f);
    EXPECT_FLOAT_EQ(a.GetLayerWeight(S::BASE_LAYER), 1.0f) << "the base layer always plays fully";
    EXPECT_TRUE(a.IsHuman());
    for (const char* name :
         {S::MOVEMENT_X, S::MOVEMENT_Y,  S::LEAN, S::HURT_X,    S::MOVING,  S::SPRINTING, S::CROUCHED,
          S::SEATED,     S::SEATED_TYPE, S::DEAD, S::RAGDOLLED, S::FALLING, S::ON_BACK,   S::SWIM,
          S::RESET,      S::HURT,        S::HAIL, S::REGROUP,   S::MOVE,    S::HALT})
        EXPECT_TRUE(a.HasParameter(name)) << name;
}

TEST_F(AnimatorLayersTest, CrouchWeightBendsTheLegsAndLeavesTheUpperBody) {
    Animator& standing = Soldier({0, 0, 0});
    Animator& crouched = Soldier({5, 0, 0});
    crouched.SetLayerWeight(S::CROUCH_LAYER, 1.0f);
    // Both soldiers run the same 30 frames, half a second, so they stand at the same point of
    // their clips and differ only by the crouch weight.
    Frames(30);

    float standHips = standing.GetBoneTransform(B::Hips)->LocalPosition().y;
    float crouchHips = crouched.GetBoneTransform(B::Hips)->LocalPosition().y;
    EXPECT_GT(standHips, 0.9f);
    EXPECT_LT(crouchHips, 0.7f);
    EXPECT_GT(JointAngle(standing, B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot), 160.0f);
    EXPECT_LT(JointAngle(crouched, B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot), 120.0f);
    // The aim layer owns these; the crouch layer must not touch them.
    for (B bone : {B::Chest, B::Head, B::RightUpperArm, B::LeftLowerArm})
        EXPECT_LT(math::Angle(Local(standing, bone), Local(crouched, bone)), 0.01f) << HumanBoneName(bone);

    // Half way down, the hips are between the two.
    crouched.SetLayerWeight(S::CROUCH_LAYER, 0.5f);
    // One frame is enough: the weight takes effect with the next pose and is not eased in over
    // time.
    Frames(1);
    float half = crouched.GetBoneTransform(B::Hips)->LocalPosition().y;
    EXPECT_NEAR(half, (standHips + crouchHips) / 2, 0.02f);
}

TEST_F(AnimatorLayersTest, AimWeightMovesTheArmsOnly) {
    Animator& aiming = Soldier({0, 0, 0});
    Animator& relaxed = Soldier({5, 0, 0});
    relaxed.SetLayerWeight(S::AIM_LAYER, 0.0f);
    Frames(20);
    // Relaxed hands hang by the hips; aiming hands are up at the chest.
    EXPECT_LT(relaxed.GetBoneTransform(B::RightHand)->Position().y, 1.0f);
    EXPECT_GT(aiming.GetBoneTransform(B::RightHand)->Position().y, 1.25f);
    // This lower bound shows that the weight does something; without it the leg checks below would
    // also pass if the aim layer had no effect at all.
    EXPECT_GT(math::Angle(Local(aiming, B::LeftUpperArm), Local(relaxed, B::LeftUpperArm)), 20.0f);
    for (B bone : {B::Hips, B::LeftUpperLeg, B::RightLowerLeg, B::LeftFoot})
        EXPECT_LT(math::Angle(Local(aiming, bone), Local(relaxed, bone)), 0.01f) << HumanBoneName(bone);
}

TEST_F(AnimatorLayersTest, CullingSkipsThePoseOfAnUnseenSoldier) {
    using C = Animator::CullingMode;
    struct Case {
        C mode;
        bool visible;
        bool posed;  // bones written
        bool timed;  // state time moves on
    };
    // Visibility makes no difference to AlwaysAnimate. When unseen, CullUpdateTransforms stops
    // writing bones but lets state time run, while CullCompletely stops both.
    const Case cases[] = {
        {C::AlwaysAnimate, true, true, true},        {C::AlwaysAnimate, false, true, true},
        {C::CullUpdateTransforms, true, true, true}, {C::CullUpdateTransforms, false, false, true},
        {C::CullCompletely, true, true, true},       {C::CullCompletely, false, false, false},
    };
    // A rotation written by hand onto the head. If it is still there after the frames, the
    // animator did not write the bone; if it is gone, a pose was applied.
    const Quat marker = math::Euler(0, 90, 0);
    for (const Case& k : cases) {
        Animator& a = Soldier();
        a.cullingMode = k.mode;
        // Lets the animator start and pose at least once before visibility changes, so the counts
        // below compare a running animator with itself.
        Frames(2);
        a.SetVisible(k.visible);
        Transform& head = *a.GetBoneTransform(B::Head);
        head.SetLocalRotation(marker);
        // Both readings are taken just before the 30 frames, so only what happens during them
        // counts.
        uint64_t poses = a.PoseUpdates();
        float time = a.GetCurrentStateInfo(S::AIM_LAYER).normalizedTime;
        Frames(30);
        std::string what =
            "mode " + std::to_string(static_cast<int>(k.mode)) + (k.visible ? " visible" : " unseen");
        EXPECT_EQ(a.PoseUpdates() > poses, k.posed) << what;
        // The marker survives exactly when no pose was written, hence the negation. Comparing two
        // bools with EXPECT_EQ also fails if an unseen soldier is posed when it should not be.
        EXPECT_EQ(math::Angle(head.LocalRotation(), marker) < 0.01f, !k.posed) << what;
        EXPECT_EQ(a.GetCurrentStateInfo(S::AIM_LAYER).normalizedTime > time, k.timed) << what;
        // Each case starts with a new soldier at the same spot, so the old one is removed first.
        Destroy(a.object());
    }
}

TEST_F(AnimatorLayersTest, AnUnseenSoldierKeepsItsParametersAndState) {
    Animator& updating = Soldier({0, 0, 0});
    Animator& frozen = Soldier({5, 0, 0});
    updating.cullingMode = Animator::CullingMode::CullUpdateTransforms;
    frozen.cullingMode = Animator::CullingMode::CullCompletely;
    for (Animator* a : {&updating, &frozen}) {
        a->SetVisible(false);
        // Set while both are already unseen: the parameter must be stored at once, even in the
        // animator that will not act on it yet.
        a->SetBool(S::DEAD, true);
    }
    Frames(30);
    EXPECT_EQ(updating.GetCurrentStateInfo(S::BASE_LAYER).name, "Death") << "transitions still run";
    // With its updates stopped no transition is evaluated, so the state stays where it was
    // although the parameter has changed.
    EXPECT_EQ(frozen.GetCurrentStateInfo(S::BASE_LAYER).name, "Locomotion");
    EXPECT_TRUE(frozen.GetBool(S::DEAD));

    frozen.SetVisible(true);
    Frames(1);
    EXPECT_TRUE(frozen.IsInTransition(S::BASE_LAYER));
    // The first visible frame only begins the fade, so "Death" is the next state here and not yet
    // the current one.
    EXPECT_EQ(frozen.GetNextStateInfo(S::BASE_LAYER).name, "Death");
}

TEST_F(AnimatorLayersTest, ResetTriggerReturnsEveryLayerToItsDefault) {
    Animator& a = Soldier();
    a.SetBool(S::DEAD, true);
    a.SetBool(S::RAGDOLLED, true);
    a.SetBool(S::FALLING, true);
    a.SetTrigger(S::HAIL);
    // 40 frames, two thirds of a second, let the fades finish, so the three states below are
    // current rather than next.
    Frames(40);
    EXPECT_EQ(a.GetCurrentStateInfo(S::BASE_LAYER).name, "Death");
    EXPECT_EQ(a.GetCurrentStateInfo(S::RAGDOLL_LAYER).name, "Falling");
    EXPECT_EQ(a.GetCurrentStateInfo(S::AIM_LAYER).name, "Hail");

    // Spawning: the body clears "dead" and fires "reset" in the same frame.
    a.SetBool(S::DEAD, false);
    // FALLING is deliberately still true: with RAGDOLLED cleared, the reset has to bring the
    // ragdoll layer to "Empty" all the same.
    a.SetBool(S::RAGDOLLED, false);
    a.SetTrigger(S::RESET);
    // The defaults must be the current states after a single frame, so a reset cannot go through a
    // visible cross-fade.
    Frames(1);
    EXPECT_EQ(a.GetCurrentStateInfo(S::BASE_LAYER).name, "Locomotion");
    EXPECT_EQ(a.GetCurrentStateInfo(S::AIM_LAYER).name, "Aim");
    EXPECT_EQ(a.GetCurrentStateInfo(S::RAGDOLL_LAYER).name, "Empty");
    EXPECT_FALSE(a.GetBool(S::RESET));
}
