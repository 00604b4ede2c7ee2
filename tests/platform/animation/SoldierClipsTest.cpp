// The soldier's clips keep the promises the body relies on: feet that do not
// slide at the clip's speed, feet on the ground, get-ups that start lying the
// way the ragdoll lies and end standing.
#include <gtest/gtest.h>

#include "platform/animation/AnimationRig.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorControllers.h"
#include "platform/animation/PoseBuilder.h"
#include "platform/animation/SoldierAnimations.h"

namespace {
using B = HumanBone;

const AnimationClip& Clip(const char* name) {
    const AnimatorController* c = AnimatorControllers::Find(SoldierAnimations::CONTROLLER);
    const AnimationClip* clip = c ? c->FindClip(name) : nullptr;
    EXPECT_NE(clip, nullptr) << name;
    static const AnimationClip none = AnimationClip::Bake("none", AnimationRig::Humanoid(), 1, false, {});
    return clip ? *clip : none;
}

// The clip's pose at `t` seconds, with forward kinematics.
PoseBuilder At(const AnimationClip& clip, float t) {
    Pose pose;
    clip.Sample(t, pose);
    PoseBuilder b(AnimationRig::Humanoid());
    for (int i = 0; i < pose.BoneCount(); ++i) {
        b.SetRotation(i, pose.rotations[i]);
        b.SetOffset(i, pose.positions[i]);
    }
    return b;
}

// The ball of the foot: where a planted foot meets the ground.
Vec3 Ball(PoseBuilder& b, bool left) {
    B foot = left ? B::LeftFoot : B::RightFoot;
    return b.WorldPosition(foot) + b.WorldRotation(foot) * Vec3(0, -0.08f, 0.12f);
}
}  // namespace

TEST(SoldierClipsTest, PlantedFeetDoNotSlideAtTheClipsSpeed) {
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* clip;
        Vec2 motion;  // direction the body moves (x right, y forward)
    };
    const Case cases[] = {
        {"Walk N", {0, 1}},
        {"Walk NE", {s, s}},
        {"Walk E", {1, 0}},
        {"Run N", {0, 1}},
        {"Run W", {-1, 0}},
        {"Sprint", {0, 1}},
        {"Crouch Walk N", {0, 1}},
        // Backing up: the blend position (x, -y) holds the motion toward (-x, -y).
        {"Walk S", {0, -1}},
        {"Walk SE", {-s, -s}},
        {"Run SW", {s, -s}},
    };
    for (const Case& k : cases) {
        const AnimationClip& clip = Clip(k.clip);
        ASSERT_GT(clip.AuthoredSpeed(), 0.0f) << k.clip;
        Vec3 velocity = Vec3(k.motion.x, 0, k.motion.y) * clip.AuthoredSpeed();
        for (bool left : {true, false}) {
            // Follow the ball over the cycle in ground coordinates (the body moving at its speed).
            const int steps = 120;
            int planted = 0;
            bool wasDown = false;
            Vec3 anchor(0);
            float worst = 0;
            for (int i = 0; i <= steps; ++i) {
                float t = clip.Duration() * i / steps;
                PoseBuilder b = At(clip, t);
                Vec3 ball = Ball(b, left);
                Vec3 ground = ball + velocity * t;
                bool down = ball.y < 0.005f;
                if (down) {
                    ++planted;
                    if (!wasDown) anchor = ground;
                    worst = std::max(worst, glm::length(Vec3(ground.x - anchor.x, 0, ground.z - anchor.z)));
                }
                wasDown = down;
            }
            EXPECT_GT(planted, steps / 6)
                << k.clip << (left ? " left" : " right") << " is planted for a while";
            EXPECT_LT(worst, 0.01f) << k.clip << (left ? " left" : " right") << " slides";
        }
    }
}

TEST(SoldierClipsTest, StandingClipsKeepTheFeetOnTheGround) {
    for (const char* name : {"Idle", "Crouch Idle", "Aim"}) {
        const AnimationClip& clip = Clip(name);
        for (float t = 0; t <= clip.Duration(); t += 0.25f) {
            PoseBuilder b = At(clip, t);
            for (bool left : {true, false}) {
                Vec3 ankle = b.WorldPosition(left ? B::LeftFoot : B::RightFoot);
                EXPECT_GT(ankle.y, 0.07f) << name;  // a flat foot's ankle is 8 cm up
                EXPECT_LT(ankle.y, 0.14f) << name;  // the crouch raises one heel
            }
        }
    }
    PoseBuilder idle = At(Clip("Idle"), 0.0f);
    EXPECT_NEAR(idle.WorldPosition(B::Head).y, 1.6f, 0.05f);
    PoseBuilder crouch = At(Clip("Crouch Idle"), 0.0f);
    EXPECT_LT(crouch.WorldPosition(B::Hips).y, 0.65f);
}

TEST(SoldierClipsTest, GetUpsStartLyingAsTheRagdollLiesAndEndStanding) {
    // The body is placed at the ragdoll's hips facing along the spine (toward
    // the head when lying face down, away from it when lying on the back).
    struct Case {
        const char* clip;
        float headSide;  // +1: head toward +z at the start
    };
    for (const Case& k : {Case{"Get Up Front", 1.0f}, Case{"Get Up Back", -1.0f}}) {
        const AnimationClip& clip = Clip(k.clip);
        EXPECT_FALSE(clip.Loop());
        PoseBuilder start = At(clip, 0.0f);
        EXPECT_LT(start.WorldPosition(B::Hips).y, 0.2f) << k.clip;
        EXPECT_GT(k.headSide * (start.WorldPosition(B::Head).z - start.WorldPosition(B::Hips).z), 0.4f)
            << k.clip;
        // Face down or up: the chest's forward points at the ground or the sky.
        Vec3 chestForward = start.WorldRotation(B::Chest) * math::FORWARD;
        EXPECT_LT(k.headSide * chestForward.y, -0.8f) << k.clip;

        PoseBuilder end = At(clip, clip.Duration());
        EXPECT_GT(end.WorldPosition(B::Hips).y, 0.9f) << k.clip;
        EXPECT_GT(end.WorldPosition(B::Head).y, 1.5f) << k.clip;
        for (bool left : {true, false})
            EXPECT_NEAR(end.WorldPosition(left ? B::LeftFoot : B::RightFoot).y, 0.08f, 0.02f);
    }
}

TEST(SoldierClipsTest, SeatedPosesSitOnTheSeatNode) {
    // The seat node is the sitting surface: hips just above it, feet below.
    for (const char* name : {"Seated Chair", "Seated Quad"}) {
        PoseBuilder b = At(Clip(name), 0.0f);
        EXPECT_NEAR(b.WorldPosition(B::Hips).y, 0.1f, 0.03f) << name;
        EXPECT_LT(b.WorldPosition(B::LeftFoot).y, -0.2f) << name;
        EXPECT_GT(b.WorldPosition(B::Head).y, 0.6f) << name;
    }
}
