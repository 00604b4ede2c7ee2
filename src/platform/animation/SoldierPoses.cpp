// Shared pieces of the soldier's poses: the aiming torso and how the rifle
// sits in the hands.
#include "platform/animation/AnimationRig.h"
#include "platform/animation/SoldierClips.h"

namespace soldier_clips {

using B = HumanBone;

// Smoothstep with its input clamped, so callers can pass times outside a ramp: below 0 gives 0,
// above 1 gives 1. The slope is zero at both ends. At t = 0.25 it returns 0.0625 * 2.5, about
// 0.16.
float Smooth(float t) {
    t = math::Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

// The phase counts cycles, not radians: 0.25 starts the wave at its peak. The period must not be
// zero.
float Wave(float t, float period, float phase) {
    return std::sin(2.0f * math::PI * (t / period + phase));
}

// Reads the pose as built so far, so rotations set later on this bone or its parents are not in
// the result.
Frame BoneFrame(PoseBuilder& b, HumanBone bone) {
    return {b.WorldPosition(bone), b.WorldRotation(bone)};
}

// At lean 1 the spine and chest rolls add up to -30 while neck and head give back 11, so the head
// tilts less than the body.
void AimTorso(PoseBuilder& b, float lean) {
    // Leaning right tips the top of the body to +x (a negative roll).
    b.SetEuler(B::Spine, 2.0f, 0.0f, -14.0f * lean);
    b.SetEuler(B::Chest, 5.0f, 25.0f, -16.0f * lean);
    b.SetEuler(B::Neck, 10.0f, -12.0f, 6.0f * lean);
    b.SetEuler(B::Head, 8.0f, -6.0f, -6.0f + 5.0f * lean);
    b.SetEuler(B::LeftShoulder, 0.0f, 10.0f, 0.0f);
    b.SetEuler(B::RightShoulder, 0.0f, -4.0f, 6.0f);
}

void SprintTorso(PoseBuilder& b) {
    b.SetEuler(B::Spine, 4.0f, 0.0f, 0.0f);
    b.SetEuler(B::Chest, 4.0f, 10.0f, 0.0f);
    b.SetEuler(B::Neck, -2.0f, -6.0f, 0.0f);
    b.SetEuler(B::Head, -2.0f, -4.0f, 0.0f);
}

// Sets only chest and neck. Spine, head and shoulders keep whatever the builder already holds.
void LowReadyTorso(PoseBuilder& b) {
    b.SetEuler(B::Chest, 2.0f, 8.0f, 0.0f);
    b.SetEuler(B::Neck, 0.0f, -4.0f, 0.0f);
}

namespace {
// Solves chest * result = rifleInRoot, so a hold worked out in one pose follows the chest when it
// breathes, leans or jolts.
Frame InChest(PoseBuilder& b, const Frame& rifleInRoot) {
    return BoneFrame(b, B::Chest).Inverse() * rifleInRoot;
}

// The left hand's grip on the handguard, relative to the rifle frame.
const Vec3 SUPPORT_ON_RIFLE{0.0f, 0.03f, 0.27f};

// The hand's own down axis runs along the fingers and its right axis out of the palm; the right
// hand uses left for the palm.
Quat LeftHandInRifle() {
    // Fingers under the handguard pointing forward and across, palm up and in.
    return FrameRotation(math::DOWN, math::RIGHT, math::Normalized(Vec3(0.5f, 0.1f, 0.86f)),
                         math::Normalized(Vec3(0.35f, 0.94f, 0.0f)));
}

Vec3 GripInLeftHand() {
    return {0.015f, -0.075f, 0.0f};
}
}  // namespace

Vec3 GripInHand() {
    return {-0.015f, -0.075f, 0.0f};
}

Quat RightHandInRifle() {
    // Fingers round the pistol grip, pointing forward and down; palm inward.
    return FrameRotation(math::DOWN, math::LEFT, math::Normalized(Vec3(0.0f, -0.55f, 0.83f)), math::LEFT);
}

// Worked out once with no lean; leaning clips still fit because the frame is relative to the
// chest. The copy returned can be changed freely by the caller.
Frame AimRifleInChest() {
    static const Frame f = [] {
        PoseBuilder b(AnimationRig::Humanoid());
        AimTorso(b, 0.0f);
        // Butt in the shoulder pocket, bore straight ahead; the grip is below and ahead of it.
        Vec3 butt = b.WorldPosition(B::RightUpperArm) + Vec3(-0.06f, 0.01f, 0.07f);
        return InChest(b, {butt + Vec3(0.0f, -0.06f, 0.20f), math::IDENTITY});
    }();
    return f;
}

Frame SprintRifleInChest() {
    static const Frame f = [] {
        PoseBuilder b(AnimationRig::Humanoid());
        SprintTorso(b);
        Vec3 muzzle = math::Normalized(Vec3(-0.35f, -0.30f, 0.88f));
        Quat rot = math::LookRotation(muzzle, Vec3(0.25f, 1.0f, 0.3f));
        return InChest(b, {Vec3(0.15f, 1.10f, 0.22f), rot});
    }();
    return f;
}

Frame LowRifleInChest() {
    static const Frame f = [] {
        PoseBuilder b(AnimationRig::Humanoid());
        LowReadyTorso(b);
        Vec3 muzzle = math::Normalized(Vec3(0.05f, -0.65f, 0.75f));
        // This up vector is at right angles to the muzzle direction: -0.65 * 0.75 + 0.75 * 0.65 =
        // 0.
        Quat rot = math::LookRotation(muzzle, Vec3(0.0f, 0.75f, 0.65f));
        return InChest(b, {Vec3(0.21f, 1.00f, 0.16f), rot});
    }();
    return f;
}

HandGoal HandGoal::Lerp(const HandGoal& a, const HandGoal& b, float t) {
    return {math::LerpUnclamped(a.wrist, b.wrist, t), math::Slerp(a.rotation, b.rotation, t),
            math::LerpUnclamped(a.pole, b.pole, t)};
}

// Pose the torso first: the goal is taken from the chest and upper arm as they stand at the call.
HandGoal RightHandOnRifle(PoseBuilder& b, const Frame& rifleInChest) {
    Frame chest = BoneFrame(b, B::Chest);
    Frame rifle = chest * rifleInChest;
    HandGoal g;
    g.rotation = rifle.rotation * RightHandInRifle();
    // Steps back from the rifle's origin by the turned grip offset, so the palm and not the wrist
    // lands on the grip.
    g.wrist = rifle.position - g.rotation * GripInHand();
    g.pole = b.WorldPosition(B::RightUpperArm) + chest.rotation * Vec3(0.35f, -0.35f, -0.1f);
    return g;
}

HandGoal LeftHandOnRifle(PoseBuilder& b, const Frame& rifleInChest) {
    Frame chest = BoneFrame(b, B::Chest);
    Frame rifle = chest * rifleInChest;
    HandGoal g;
    g.rotation = rifle.rotation * LeftHandInRifle();
    g.wrist = rifle * SUPPORT_ON_RIFLE - g.rotation * GripInLeftHand();
    g.pole = b.WorldPosition(B::LeftUpperArm) + chest.rotation * Vec3(-0.15f, -0.5f, 0.1f);
    return g;
}

void Reach(PoseBuilder& b, bool left, const HandGoal& goal) {
    b.SolveArm(left, goal.wrist, goal.pole, goal.rotation);
}

void HoldRifle(PoseBuilder& b, const Frame& rifleInChest) {
    Reach(b, false, RightHandOnRifle(b, rifleInChest));
    Reach(b, true, LeftHandOnRifle(b, rifleInChest));
}

// The arms swing in opposition, and the one going forward bends its elbow further. With swing 30
// and elbow 20 the left elbow gets -32 and the right -20; a negative swing mirrors this.
void RelaxedArms(PoseBuilder& b, float swing, float elbow) {
    b.SetEuler(B::LeftUpperArm, -swing, 0.0f, -6.0f);
    b.SetEuler(B::RightUpperArm, swing, 0.0f, 6.0f);
    b.SetEuler(B::LeftLowerArm, -elbow - 0.4f * std::max(0.0f, swing), 0.0f, 0.0f);
    b.SetEuler(B::RightLowerArm, -elbow - 0.4f * std::max(0.0f, -swing), 0.0f, 0.0f);
    b.SetEuler(B::LeftHand, -5.0f, 0.0f, 0.0f);
    b.SetEuler(B::RightHand, -5.0f, 0.0f, 0.0f);
}

}  // namespace soldier_clips
