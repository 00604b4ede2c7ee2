// The aim layer's clips: the rifle at the shoulder, carried at a sprint, the
// four squad hand signals (the left hand leaves the rifle, which drops to a
// one-handed low ready) and the flinch of a hit.
#include <functional>

#include "platform/animation/AnimationRig.h"
#include "platform/animation/SoldierClips.h"

namespace soldier_clips {

using B = HumanBone;

AnimationClip AimPose(float lean) {
    constexpr float LENGTH = 3.5f;  // s, one breath
    std::string name = lean < 0.0f ? "Aim Lean Left" : (lean > 0.0f ? "Aim Lean Right" : "Aim");
    return AnimationClip::Bake(name, AnimationRig::Humanoid(), LENGTH, true, [lean](float t, PoseBuilder& b) {
        AimTorso(b, lean);
        // Breathing moves the sights a little.
        b.SetRotation(B::Chest, b.Rotation(ToIndex(B::Chest)) *
                                    math::Euler(0.6f * Wave(t, LENGTH), 0.3f * Wave(t, LENGTH, 0.3f), 0.0f));
        HoldRifle(b, AimRifleInChest());
    });
}

AnimationClip SprintCarry() {
    constexpr float LENGTH = 0.62f;  // s, the sprint's stride
    return AnimationClip::Bake(
        "Sprint Carry", AnimationRig::Humanoid(), LENGTH, true, [](float t, PoseBuilder& b) {
            SprintTorso(b);
            float bounce = Wave(t, LENGTH * 0.5f);
            b.SetRotation(B::Chest, b.Rotation(ToIndex(B::Chest)) * math::Euler(1.5f * bounce, 0.0f, 0.0f));
            Frame rifle = SprintRifleInChest();
            rifle.position.y += 0.015f * bounce;
            rifle.rotation = rifle.rotation * math::Euler(0.0f, 0.0f, 3.0f * Wave(t, LENGTH));
            HoldRifle(b, rifle);
        });
}

namespace {
// A hand signal: from the aim pose into the low ready with the left hand
// making `gesture`, and back, over `length` seconds.
AnimationClip Emote(std::string name, float length, std::function<HandGoal(float t, PoseBuilder& b)> gesture,
                    std::function<void(float t, float in, PoseBuilder& b)> torso = {}) {
    // Torso rotations of the two ends, blended by the envelope.
    PoseBuilder aim(AnimationRig::Humanoid()), low(AnimationRig::Humanoid());
    AimTorso(aim, 0.0f);
    LowReadyTorso(low);
    const B torsoBones[] = {B::Spine, B::Chest, B::Neck, B::Head, B::LeftShoulder, B::RightShoulder};
    std::vector<std::pair<Quat, Quat>> ends;
    for (B bone : torsoBones) ends.emplace_back(aim.Rotation(ToIndex(bone)), low.Rotation(ToIndex(bone)));

    return AnimationClip::Bake(
        std::move(name), AnimationRig::Humanoid(), length, false, [=](float t, PoseBuilder& b) {
            float in = Smooth(t / 0.35f) * Smooth((length - t) / 0.4f);
            for (size_t i = 0; i < ends.size(); ++i)
                b.SetRotation(torsoBones[i], math::Slerp(ends[i].first, ends[i].second, in));
            if (torso) torso(t, in, b);
            Frame rifle = Frame::Lerp(AimRifleInChest(), LowRifleInChest(), in);
            HandGoal support = LeftHandOnRifle(b, rifle);
            Reach(b, false, RightHandOnRifle(b, rifle));
            Reach(b, true, HandGoal::Lerp(support, gesture(t, b), in));
        });
}

// Left hand open, fingers up, palm to the front.
Quat OpenHandUp() {
    return FrameRotation(math::DOWN, math::RIGHT, math::UP, math::FORWARD);
}
}  // namespace

AnimationClip Hail() {
    return Emote(
        "Hail", 2.0f,
        [](float t, PoseBuilder&) {
            float wave = (t > 0.35f && t < 1.65f) ? std::sin(2.0f * math::PI * (t - 0.35f) / 0.45f) : 0.0f;
            HandGoal g;
            g.wrist = Vec3(-0.38f + 0.09f * wave, 1.70f, 0.14f);
            g.rotation = OpenHandUp() * math::Euler(0.0f, 0.0f, -18.0f * wave);
            g.pole = Vec3(-0.75f, 1.25f, -0.1f);
            return g;
        },
        [](float, float in, PoseBuilder& b) {
            b.SetRotation(B::Head, b.Rotation(ToIndex(B::Head)) * math::Euler(-4.0f * in, -12.0f * in, 0.0f));
        });
}

AnimationClip Regroup() {
    return Emote(
        "Regroup", 2.2f,
        [](float t, PoseBuilder&) {
            float a = 2.0f * math::PI * (t - 0.4f) / 0.65f;
            float r = 0.12f * Smooth((t - 0.3f) / 0.3f) * Smooth((1.9f - t) / 0.3f);
            HandGoal g;
            g.wrist = Vec3(-0.16f + r * std::cos(a), 2.0f, 0.05f + r * std::sin(a));
            g.rotation = OpenHandUp();
            g.pole = Vec3(-0.6f, 1.6f, -0.3f);
            return g;
        },
        [](float, float in, PoseBuilder& b) {
            b.SetRotation(B::Head, b.Rotation(ToIndex(B::Head)) * math::Euler(-6.0f * in, -20.0f * in, 0.0f));
        });
}

AnimationClip MoveOut() {
    return Emote(
        "Move", 1.9f,
        [](float t, PoseBuilder&) {
            // Up by the head, then a chop forward to point the way.
            float chop = Smooth((t - 0.45f) / 0.4f);
            HandGoal g;
            g.wrist = math::LerpUnclamped(Vec3(-0.26f, 1.92f, -0.02f), Vec3(-0.18f, 1.45f, 0.56f), chop);
            Vec3 fingers = math::Normalized(math::LerpUnclamped(math::UP, math::FORWARD, chop));
            g.rotation = FrameRotation(math::DOWN, math::RIGHT, fingers, math::RIGHT);
            g.pole = Vec3(-0.65f, 1.3f, 0.0f);
            return g;
        },
        [](float t, float in, PoseBuilder& b) {
            float chop = Smooth((t - 0.45f) / 0.4f) * in;
            b.SetRotation(B::Chest,
                          b.Rotation(ToIndex(B::Chest)) * math::Euler(6.0f * chop, -6.0f * chop, 0.0f));
        });
}

AnimationClip Halt() {
    return Emote(
        "Halt", 1.8f,
        [](float, PoseBuilder&) {
            // Fist up: upper arm out level, forearm straight up.
            HandGoal g;
            g.wrist = Vec3(-0.47f, 1.70f, 0.03f);
            g.rotation = OpenHandUp() * math::Euler(-10.0f, 0.0f, 0.0f);
            g.pole = Vec3(-0.85f, 1.36f, -0.05f);
            return g;
        },
        [](float, float in, PoseBuilder& b) {
            b.SetRotation(B::Head, b.Rotation(ToIndex(B::Head)) * math::Euler(0.0f, -16.0f * in, 0.0f));
        });
}

AnimationClip Flinch(float side) {
    constexpr float LENGTH = 0.55f;
    std::string name = side < 0.0f ? "Flinch Left" : (side > 0.0f ? "Flinch Right" : "Flinch");
    return AnimationClip::Bake(
        name, AnimationRig::Humanoid(), LENGTH, false, [side](float t, PoseBuilder& b) {
            // A jolt in 0.08 s, then back to the aim over the rest.
            float e = Smooth(t / 0.08f) * (1.0f - Smooth((t - 0.08f) / (LENGTH - 0.08f)));
            AimTorso(b, 0.0f);
            auto add = [&](B bone, float x, float y, float z) {
                b.SetRotation(bone, b.Rotation(ToIndex(bone)) * math::Euler(x * e, y * e, z * e));
            };
            add(B::Spine, -6.0f, -5.0f * side, 5.0f * side);
            add(B::Chest, -12.0f, -8.0f * side, 10.0f * side);
            add(B::Neck, -8.0f, 0.0f, 4.0f * side);
            add(B::Head, -10.0f, 6.0f * side, 8.0f * side);
            Frame rifle = AimRifleInChest();
            rifle.rotation = rifle.rotation * math::Euler(-10.0f * e, 4.0f * side * e, 0.0f);
            rifle.position += Vec3(0.0f, 0.02f, -0.04f) * e;
            HoldRifle(b, rifle);
        });
}

}  // namespace soldier_clips
