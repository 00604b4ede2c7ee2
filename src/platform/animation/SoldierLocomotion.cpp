// Standing, walking, running and crouching. Feet are placed, not rotated: a
// planted foot's ball stays fixed on the ground while the body passes over it
// at the gait's speed, and the legs reach it by two-bone IK, so the clips do
// not slide when played at the speed they were made for.
#include "platform/animation/AnimationRig.h"
#include "platform/animation/SoldierClips.h"

namespace soldier_clips {

using B = HumanBone;

namespace {
const Vec3 ANKLE_FROM_BALL{0.0f, 0.08f, -0.12f};  // flat foot, pose space
constexpr float BALL_WINDOW_CENTRE = 0.03f;       // m ahead of the hip, centre of the planted stretch

Vec3 Hermite(const Vec3& p0, const Vec3& m0, const Vec3& p1, const Vec3& m1, float u) {
    float u2 = u * u, u3 = u2 * u;
    return p0 * (2 * u3 - 3 * u2 + 1) + m0 * (u3 - 2 * u2 + u) + p1 * (-2 * u3 + 3 * u2) + m1 * (u3 - u2);
}

struct FootPlacement {
    Vec3 ankle;
    Quat foot;   // root-space foot rotation
    float toes;  // toe pitch relative to the foot, degrees
};

// Where one foot is at `p` (0..1) of its own cycle: planted for the stance,
// then swung forward to the next touchdown.
FootPlacement Foot(const Gait& g, float cycle, const Vec3& dir, float side, float p) {
    const float lateral = std::fabs(dir.x);
    const float stride = g.speed * g.stance * cycle;  // m the body passes over a planted foot
    const float yawOut = side * 6.0f;                 // toes a little out
    const Vec3 base(side * (0.11f + 0.05f * lateral), 0.0f, BALL_WINDOW_CENTRE);
    auto planted = [&](float u) {
        FootPlacement f;
        Vec3 ball = base + dir * (stride * (0.5f - u));
        float heel = g.toeOff * Smooth((u - 0.55f) / 0.45f);
        f.foot = math::Euler(heel, yawOut, 0.0f);
        f.ankle = ball + f.foot * ANKLE_FROM_BALL;
        f.toes = -heel;
        return f;
    };
    if (p < g.stance) return planted(p / g.stance);

    float u = (p - g.stance) / (1.0f - g.stance);
    FootPlacement off = planted(1.0f), on = planted(0.0f);
    // Leave and land at the ground's speed relative to the body.
    Vec3 tangent = -dir * (g.speed * (1.0f - g.stance) * cycle);
    FootPlacement f;
    f.ankle = Hermite(off.ankle, tangent, on.ankle, tangent, u);
    f.ankle.y =
        math::LerpUnclamped(off.ankle.y, on.ankle.y, u) + g.lift * std::sin(math::PI * std::pow(u, 0.8f));
    // The trailing foot of a side step swings past in front of the other.
    if (dir.x * side < 0.0f) f.ankle.z += 0.10f * lateral * std::sin(math::PI * u);
    float pitch =
        g.toeOff * (1.0f - Smooth(u / 0.45f)) - 10.0f * std::sin(math::PI * Smooth((u - 0.3f) / 0.7f));
    f.foot = math::Euler(pitch, yawOut, 0.0f);
    f.toes = off.toes * (1.0f - Smooth(u / 0.3f));
    return f;
}

void PlaceLeg(PoseBuilder& b, bool left, const FootPlacement& f, float kneeOut) {
    float side = left ? -1.0f : 1.0f;
    Vec3 hip = b.WorldPosition(left ? B::LeftUpperLeg : B::RightUpperLeg);
    b.SolveLeg(left, f.ankle, hip + Vec3(side * kneeOut, -0.2f, 1.0f), f.foot);
    b.SetEuler(left ? B::LeftToes : B::RightToes, f.toes, 0.0f, 0.0f);
}
}  // namespace

Gait WalkGait() {
    return {.speed = 2.0f,
            .cycle = 0.70f,
            .stance = 0.58f,
            .hipHeight = 0.90f,
            .bob = 0.015f,
            .lift = 0.09f,
            .pelvisYaw = 4.0f,
            .pelvisRoll = 2.0f,
            .lean = 3.0f,
            .armSwing = 16.0f,
            .elbow = 18.0f,
            .toeOff = 35.0f,
            .hipPitch = 0.0f,
            .kneeOut = 0.0f};
}

Gait RunGait() {
    return {.speed = 3.5f,
            .cycle = 0.68f,
            .stance = 0.32f,
            .hipHeight = 0.88f,
            .bob = -0.025f,
            .lift = 0.17f,
            .pelvisYaw = 6.0f,
            .pelvisRoll = 3.0f,
            .lean = 7.0f,
            .armSwing = 32.0f,
            .elbow = 80.0f,
            .toeOff = 40.0f,
            .hipPitch = 0.0f,
            .kneeOut = 0.0f};
}

Gait SprintGait() {
    return {.speed = 5.5f,
            .cycle = 0.62f,
            .stance = 0.24f,
            .hipHeight = 0.85f,
            .bob = -0.03f,
            .lift = 0.24f,
            .pelvisYaw = 8.0f,
            .pelvisRoll = 3.0f,
            .lean = 13.0f,
            .armSwing = 45.0f,
            .elbow = 90.0f,
            .toeOff = 45.0f,
            .hipPitch = 0.0f,
            .kneeOut = 0.0f};
}

Gait CrouchGait() {
    return {.speed = 1.5f,
            .cycle = 0.90f,
            .stance = 0.62f,
            .hipHeight = 0.62f,
            .bob = 0.012f,
            .lift = 0.08f,
            .pelvisYaw = 4.0f,
            .pelvisRoll = 2.0f,
            .lean = 0.0f,
            .armSwing = 10.0f,
            .elbow = 30.0f,
            .toeOff = 30.0f,
            .hipPitch = 6.0f,
            .kneeOut = 0.25f};
}

AnimationClip GaitClip(std::string name, const Gait& g, Vec2 direction) {
    Vec3 dir = math::Normalized(Vec3(direction.x, 0.0f, direction.y));
    const float lateral = std::fabs(dir.x);
    // Side steps are quicker and shorter, so the feet need not cross far.
    const float cycle = g.cycle * (1.0f - 0.3f * lateral);
    Gait gait = g;
    gait.hipHeight -= 0.02f * lateral;

    AnimationClip clip = AnimationClip::Bake(
        std::move(name), AnimationRig::Humanoid(), cycle, true,
        [gait, dir, cycle, lateral](float t, PoseBuilder& b) {
            const Gait& g = gait;
            float phase = t / cycle;
            float midStance = 2.0f * math::PI * (phase - g.stance * 0.5f);
            float bob = g.bob * std::cos(2.0f * midStance);
            float sway = -0.015f * (1.0f - lateral) * std::cos(midStance);
            float yaw = g.pelvisYaw * std::cos(2.0f * math::PI * phase) * dir.z;
            float roll = -g.pelvisRoll * std::cos(midStance) - 3.0f * dir.x;
            b.SetHips({sway, g.hipHeight + bob, 0.0f}, math::Euler(g.hipPitch + 0.3f * g.lean, yaw, roll));
            // The torso turns against the pelvis; the head keeps looking ahead.
            b.SetEuler(B::Spine, 0.4f * g.lean - g.hipPitch, -0.6f * yaw, -0.5f * roll);
            b.SetEuler(B::Chest, 0.3f * g.lean, -0.5f * yaw, -0.3f * roll);
            b.SetEuler(B::Neck, -0.5f * g.lean, 0.05f * yaw, 0.3f * roll);
            b.SetEuler(B::Head, -0.5f * g.lean, 0.1f * yaw, 0.2f * roll);
            RelaxedArms(b, -g.armSwing * std::cos(2.0f * math::PI * phase) * (0.3f + 0.7f * std::fabs(dir.z)),
                        g.elbow);

            PlaceLeg(b, true, Foot(g, cycle, dir, -1.0f, phase), g.kneeOut);
            PlaceLeg(b, false, Foot(g, cycle, dir, 1.0f, std::fmod(phase + 0.5f, 1.0f)), g.kneeOut);
        });
    clip.SetAuthoredSpeed(g.speed);
    return clip;
}

AnimationClip Idle() {
    constexpr float LENGTH = 4.0f;  // s, one slow breath and weight shift
    return AnimationClip::Bake("Idle", AnimationRig::Humanoid(), LENGTH, true, [](float t, PoseBuilder& b) {
        float shift = Wave(t, LENGTH);
        float breath = Wave(t, LENGTH, 0.25f);
        b.SetHips({0.012f * shift, 0.952f + 0.003f * breath, 0.0f},
                  math::Euler(0.0f, 2.0f * shift, -1.5f * shift));
        b.SetEuler(B::Spine, 1.0f, -1.5f * shift, 1.0f * shift);
        b.SetEuler(B::Chest, -1.0f * breath, -0.5f * shift, 0.5f * shift);
        b.SetEuler(B::Neck, 2.0f, 0.0f, 0.0f);
        b.SetEuler(B::Head, 2.0f * Wave(t, LENGTH, 0.6f), 6.0f * Wave(t, LENGTH, 0.1f), 0.0f);
        RelaxedArms(b, 3.0f * breath, 12.0f);
        PlaceLeg(b, true, {{-0.12f, 0.08f, 0.02f}, math::Euler(0, -8.0f, 0), 0.0f}, 0.0f);
        PlaceLeg(b, false, {{0.13f, 0.08f, -0.04f}, math::Euler(0, 8.0f, 0), 0.0f}, 0.0f);
    });
}

AnimationClip CrouchIdle() {
    constexpr float LENGTH = 3.0f;
    return AnimationClip::Bake(
        "Crouch Idle", AnimationRig::Humanoid(), LENGTH, true, [](float t, PoseBuilder& b) {
            float breath = Wave(t, LENGTH);
            b.SetHips({0.0f, 0.60f + 0.006f * breath, -0.06f}, math::Euler(6.0f, -4.0f, 0.0f));
            b.SetEuler(B::Spine, -4.0f, 2.0f, 0.0f);
            // Left foot flat ahead, right knee low with the heel raised behind.
            PlaceLeg(b, true, {{-0.14f, 0.08f, 0.22f}, math::Euler(0, -10.0f, 0), 0.0f}, 0.15f);
            PlaceLeg(b, false, {{0.15f, 0.13f, -0.28f}, math::Euler(35.0f, 8.0f, 0), -35.0f}, 0.1f);
        });
}

}  // namespace soldier_clips
