// Whole-body clips: the two seated poses, death, the fallen states that the
// ragdoll's joints follow (falling, lying, swimming) and the two get-ups.
// Most are key poses (hips, torso, where hands and feet go) blended smoothly
// and solved by IK at every baked key.
#include <vector>

#include "platform/animation/AnimationRig.h"
#include "platform/animation/SoldierClips.h"

namespace soldier_clips {

using B = HumanBone;

namespace {
// The directions need not be unit length: the keys give them roughly and LerpLimb does not
// renormalise. Exactly opposite directions in neighbouring keys would cancel to zero halfway, so
// avoid those.
struct Limb {
    Vec3 target{0};         // wrist or ankle, root space
    Vec3 forward{0, 0, 1};  // fingers or toes
    Vec3 up{0, 1, 0};       // back of the hand or top of the foot
    Vec3 pole{0};           // where the elbow or knee points
};

// One whole-body pose, with positions in metres and Euler angles in degrees. The defaults put the
// limb targets at the root itself, so a key must set all four limbs or copy them from another key.
struct Key {
    float time = 0;
    Vec3 hips{0, 0.94f, 0};
    Vec3 hipsEuler{0};
    Vec3 spine{0}, chest{0}, neck{0}, head{0};
    Limb leftHand, rightHand, leftFoot, rightFoot;
    float leftToes = 0, rightToes = 0;
    float aim = 0;  // 0..1: how far torso and arms have gone over to the aim pose
};

Limb LerpLimb(const Limb& a, const Limb& b, float t) {
    return {math::LerpUnclamped(a.target, b.target, t), math::LerpUnclamped(a.forward, b.forward, t),
            math::LerpUnclamped(a.up, b.up, t), math::LerpUnclamped(a.pole, b.pole, t)};
}

// Angles are blended as Euler numbers, not as quaternions: hips going from (20, 10, 0) to (85, 15,
// 5) pass (52.5, 12.5, 2.5) halfway. The result's time stays 0, as Apply does not read it.
Key LerpKey(const Key& a, const Key& b, float t) {
    auto v = [t](const Vec3& x, const Vec3& y) { return math::LerpUnclamped(x, y, t); };
    Key k;
    k.hips = v(a.hips, b.hips);
    k.hipsEuler = v(a.hipsEuler, b.hipsEuler);
    k.spine = v(a.spine, b.spine);
    k.chest = v(a.chest, b.chest);
    k.neck = v(a.neck, b.neck);
    k.head = v(a.head, b.head);
    k.leftHand = LerpLimb(a.leftHand, b.leftHand, t);
    k.rightHand = LerpLimb(a.rightHand, b.rightHand, t);
    k.leftFoot = LerpLimb(a.leftFoot, b.leftFoot, t);
    k.rightFoot = LerpLimb(a.rightFoot, b.rightFoot, t);
    k.leftToes = math::LerpUnclamped(a.leftToes, b.leftToes, t);
    k.rightToes = math::LerpUnclamped(a.rightToes, b.rightToes, t);
    k.aim = math::LerpUnclamped(a.aim, b.aim, t);
    return k;
}

// Turns a key into joint rotations. Hips and torso go first, because the joints that the IK starts
// from, and the chest that carries the rifle, follow from them; setting the torso after the limbs
// would drag the hands off their targets.
void Apply(PoseBuilder& b, const Key& k) {
    b.SetHips(k.hips, math::Euler(k.hipsEuler));
    b.SetRotation(B::Spine, math::Euler(k.spine));
    b.SetRotation(B::Chest, math::Euler(k.chest));
    b.SetRotation(B::Neck, math::Euler(k.neck));
    b.SetRotation(B::Head, math::Euler(k.head));
    if (k.aim > 0.0f) {
        // A scratch pose on the same rig supplies the aiming rotations. Only the six bones below
        // are blended toward it; the hips keep the key's placement.
        PoseBuilder aim(b.Rig());
        AimTorso(aim, 0.0f);
        for (B bone : {B::Spine, B::Chest, B::Neck, B::Head, B::LeftShoulder, B::RightShoulder})
            b.SetRotation(bone, math::Slerp(b.Rotation(ToIndex(bone)), aim.Rotation(ToIndex(bone)), k.aim));
    }
    auto hand = [&](bool left, const Limb& l) {
        // Bind hands hang fingers down with the palms to the thighs.
        Vec3 bindBack = left ? math::LEFT : math::RIGHT;
        HandGoal g{l.target, FrameRotation(math::DOWN, bindBack, l.forward, l.up), l.pole};
        if (k.aim > 0.0f) {
            Frame rifle = AimRifleInChest();
            // The rifle goal is taken from the torso as already blended, so the hands follow the
            // chest while aim rises. At aim = 1 the key's own hand targets no longer count.
            g = HandGoal::Lerp(g, left ? LeftHandOnRifle(b, rifle) : RightHandOnRifle(b, rifle), k.aim);
        }
        Reach(b, left, g);
    };
    hand(true, k.leftHand);
    hand(false, k.rightHand);
    b.SolveLeg(true, k.leftFoot.target, k.leftFoot.pole,
               FrameRotation(math::FORWARD, math::UP, k.leftFoot.forward, k.leftFoot.up));
    b.SolveLeg(false, k.rightFoot.target, k.rightFoot.pole,
               FrameRotation(math::FORWARD, math::UP, k.rightFoot.forward, k.rightFoot.up));
    b.SetEuler(B::LeftToes, k.leftToes, 0, 0);
    b.SetEuler(B::RightToes, k.rightToes, 0, 0);
}

// Needs at least one key, in rising order of time. Times outside the range get the first or last
// key.
Key At(const std::vector<Key>& keys, float t) {
    if (t <= keys.front().time) return keys.front();
    // On reaching i, t is already past keys[i].time, so the divisor below is positive even if two
    // keys share a time. Smooth eases in and out of each key: in Death, t = 0.5 lies halfway from
    // 0.3 to 0.7 and gives hips at 0.675 m.
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        if (t <= keys[i + 1].time)
            return LerpKey(keys[i], keys[i + 1],
                           Smooth((t - keys[i].time) / (keys[i + 1].time - keys[i].time)));
    return keys.back();
}

AnimationClip Keyed(std::string name, std::vector<Key> keys, bool loop) {
    // The last key's time sets the clip's length, so a repeated final key is how a clip holds its
    // end pose.
    float length = keys.back().time;
    return AnimationClip::Bake(std::move(name), AnimationRig::Humanoid(), length, loop,
                               [keys](float t, PoseBuilder& b) { Apply(b, At(keys, t)); });
}

// A standing key with relaxed arms and feet under the hips.
Key Standing(float time) {
    Key k;
    k.time = time;
    k.hips = {0, 0.95f, 0};
    // Elbow poles lie behind the body and knee poles in front, so that the joints bend the natural
    // way.
    k.leftHand = {{-0.27f, 0.90f, 0.03f}, {0, -1, 0.1f}, {-1, 0, 0}, {-0.3f, 1.2f, -0.4f}};
    k.rightHand = {{0.27f, 0.90f, 0.03f}, {0, -1, 0.1f}, {1, 0, 0}, {0.3f, 1.2f, -0.4f}};
    k.leftFoot = {{-0.12f, 0.08f, 0.0f}, {0, 0, 1}, {0, 1, 0}, {-0.12f, 0.5f, 1.0f}};
    k.rightFoot = {{0.12f, 0.08f, 0.0f}, {0, 0, 1}, {0, 1, 0}, {0.12f, 0.5f, 1.0f}};
    return k;
}

// Fits points and directions alike, but not Euler angles: there yaw and roll change sign while
// pitch stays.
Vec3 Mirror(const Vec3& v) {
    return {-v.x, v.y, v.z};
}
Limb Mirror(const Limb& l) {
    return {Mirror(l.target), Mirror(l.forward), Mirror(l.up), Mirror(l.pole)};
}
}  // namespace

AnimationClip SeatedChair() {
    constexpr float LENGTH = 4.0f;
    Key k;
    // The root is near seat height here, not at the feet: the hips are 0.10 m above it and the
    // ankles 0.36 m below.
    k.hips = {0, 0.10f, -0.05f};
    k.hipsEuler = {-8, 0, 0};
    k.spine = {4, 0, 0};
    k.chest = {4, 0, 0};
    k.neck = {2, 0, 0};
    // Hands on a wheel ahead, feet on the pedals.
    k.leftHand = {{-0.19f, 0.44f, 0.36f}, {0.25f, 0.35f, 0.9f}, {-0.3f, 0.9f, 0}, {-0.55f, 0.15f, 0.1f}};
    k.rightHand = Mirror(k.leftHand);
    k.leftFoot = {{-0.14f, -0.36f, 0.42f}, {0, 0.35f, 0.94f}, {0, 0.94f, -0.35f}, {-0.14f, 0.6f, 1.2f}};
    k.rightFoot = Mirror(k.leftFoot);
    return AnimationClip::Bake("Seated Chair", AnimationRig::Humanoid(), LENGTH, true,
                               [k](float t, PoseBuilder& b) {
                                   // Each sample starts from a fresh copy, so the offsets do not
                                   // add up from one time to the next.
                                   Key now = k;
                                   // One full wave per loop brings each offset back to its start,
                                   // so the clip closes without a jump.
                                   float steer = Wave(t, LENGTH);
                                   now.leftHand.target.y += 0.03f * steer;
                                   now.rightHand.target.y -= 0.03f * steer;
                                   now.chest.y += 3.0f * steer;
                                   now.head.y = 8.0f * Wave(t, LENGTH, 0.3f);
                                   Apply(b, now);
                               });
}

AnimationClip SeatedQuad() {
    constexpr float LENGTH = 4.0f;
    Key k;
    k.hips = {0, 0.10f, 0};
    k.hipsEuler = {18, 0, 0};
    k.spine = {8, 0, 0};
    k.chest = {6, 0, 0};
    // Neck and head undo most of the forward lean: 18 + 8 + 6 = 32 degrees down the torso, less
    // 26, leaves the head pitched by 6.
    k.neck = {-14, 0, 0};
    k.head = {-12, 0, 0};
    // Astride: hands on the handlebars, knees out, feet on the footrests.
    k.leftHand = {{-0.30f, 0.38f, 0.45f}, {0.2f, -0.1f, 0.97f}, {0, 1, 0}, {-0.7f, 0.3f, 0.2f}};
    k.rightHand = Mirror(k.leftHand);
    k.leftFoot = {{-0.26f, -0.30f, 0.20f}, {-0.1f, 0, 1}, {0, 1, 0}, {-0.8f, 0.3f, 0.8f}};
    k.rightFoot = Mirror(k.leftFoot);
    return AnimationClip::Bake("Seated Quad", AnimationRig::Humanoid(), LENGTH, true,
                               [k](float t, PoseBuilder& b) {
                                   Key now = k;
                                   float sway = Wave(t, LENGTH);
                                   now.hipsEuler.z = 3.0f * sway;
                                   // The chest rolls against the hips, so the shoulders tilt by
                                   // only about 1 of the 3 degrees. The hand and foot targets stay
                                   // put, and IK takes up the sway.
                                   now.chest.z = -2.0f * sway;
                                   now.head.y = 6.0f * Wave(t, LENGTH, 0.4f);
                                   Apply(b, now);
                               });
}

AnimationClip Death() {
    Key stand = Standing(0.0f);
    // Each key starts as a copy of the one before, so whatever is not set carries over from it.
    Key hit = stand;
    hit.time = 0.3f;
    hit.hips = {0, 0.85f, -0.03f};
    hit.hipsEuler = {-5, 0, 0};
    hit.spine = {-8, 0, 0};
    hit.chest = {-10, 0, 0};
    hit.head = {-15, 0, 0};
    hit.leftHand.target = {-0.38f, 1.05f, 0.05f};
    hit.rightHand.target = {0.38f, 1.05f, 0.05f};
    hit.leftFoot.pole = {-0.12f, 0.3f, 1.0f};
    Key buckle = hit;
    buckle.time = 0.7f;
    buckle.hips = {0, 0.50f, 0.05f};
    buckle.hipsEuler = {20, 10, 0};
    buckle.spine = {15, 0, 0};
    buckle.chest = {10, 0, 0};
    buckle.head = {20, 0, 0};
    buckle.leftHand.target = {-0.30f, 0.55f, 0.20f};
    buckle.rightHand.target = {0.30f, 0.55f, 0.20f};
    buckle.leftFoot = {{-0.12f, 0.12f, -0.35f}, {0, -0.6f, -0.8f}, {0, 0.8f, -0.6f}, {-0.12f, -0.4f, 1.0f}};
    buckle.rightFoot = Mirror(buckle.leftFoot);
    Key down = buckle;
    down.time = 1.4f;
    down.hips = {0, 0.14f, 0.10f};
    // A pitch of 85 degrees lays the body almost flat, face down; the head then turns 60 degrees
    // to rest on its side.
    down.hipsEuler = {85, 15, 5};
    down.spine = {5, 0, 0};
    down.chest = {5, 0, 0};
    down.head = {0, 60, 0};
    down.leftHand = {{-0.40f, 0.05f, 0.55f}, {0, 0, 1}, {0, 1, 0}, {-0.7f, 0.4f, 0.3f}};
    down.rightHand = {{0.30f, 0.05f, 0.10f}, {0, 0, -1}, {0, 1, 0}, {0.6f, 0.4f, 0.0f}};
    down.leftFoot = {{-0.13f, 0.07f, -0.78f}, {0, -0.2f, -1}, {0, -1, 0.2f}, {-0.13f, -1.0f, -0.3f}};
    down.rightFoot = Mirror(down.leftFoot);
    // Not looped: the base layer stays in Death until dead is cleared, so down is the pose the
    // soldier is left in.
    return Keyed("Death", {stand, hit, buckle, down}, false);
}

AnimationClip Falling() {
    constexpr float LENGTH = 1.0f;
    return AnimationClip::Bake(
        "Falling", AnimationRig::Humanoid(), LENGTH, true, [](float t, PoseBuilder& b) {
            // Bracing, arms out and grabbing at the air, knees drawn up.
            float a = Wave(t, LENGTH), c = Wave(t, LENGTH, 0.25f);
            Key k = Standing(0.0f);
            k.hips = {0, 0.90f, 0};
            k.spine = {-10, 0, 4.0f * a};
            k.chest = {-8, 3.0f * c, 0};
            k.head = {-12, 0, 0};
            // a and c are a quarter cycle apart, so each hand circles rather than shakes: the left
            // one spans x -0.54 to -0.42 and y 1.25 to 1.45.
            k.leftHand = {{-0.48f + 0.06f * a, 1.35f + 0.10f * c, 0.25f},
                          {-0.3f, 0.2f, 1},
                          {0, 1, 0},
                          {-0.8f, 1.1f, -0.2f}};
            k.rightHand = {{0.48f + 0.06f * c, 1.35f - 0.10f * a, 0.25f},
                           {0.3f, 0.2f, 1},
                           {0, 1, 0},
                           {0.8f, 1.1f, -0.2f}};
            k.leftFoot = {
                {-0.16f, 0.35f, 0.05f + 0.10f * a}, {0, -0.3f, 1}, {0, 1, 0.3f}, {-0.16f, 0.7f, 1.0f}};
            k.rightFoot = {
                {0.16f, 0.40f, 0.05f - 0.10f * a}, {0, -0.3f, 1}, {0, 1, 0.3f}, {0.16f, 0.7f, 1.0f}};
            Apply(b, k);
        });
}

AnimationClip LyingFront() {
    constexpr float LENGTH = 3.0f;
    return AnimationClip::Bake(
        "Lying Front", AnimationRig::Humanoid(), LENGTH, true, [](float t, PoseBuilder& b) {
            Key k;
            // Breathing moves only the hips, by 4 mm either way, while IK keeps hands and feet on
            // fixed targets.
            k.hips = {0, 0.13f + 0.004f * Wave(t, LENGTH), 0};
            k.hipsEuler = {90, 0, 0};
            k.head = {0, 70, 0};  // on one cheek
            k.leftHand = {{-0.36f, 0.04f, 0.55f}, {0, 0, 1}, {0, 1, 0}, {-0.7f, 0.2f, 0.35f}};
            k.rightHand = {{0.30f, 0.04f, 0.05f}, {0, 0, -1}, {0, 1, 0}, {0.6f, 0.2f, 0.2f}};
            k.leftFoot = {{-0.14f, 0.07f, -0.80f}, {0, -0.2f, -1}, {0, -1, 0.2f}, {-0.14f, -1.0f, -0.3f}};
            k.rightFoot = {{0.18f, 0.09f, -0.70f}, {0, -0.2f, -1}, {0, -1, 0.2f}, {0.2f, -1.0f, -0.3f}};
            Apply(b, k);
        });
}

AnimationClip LyingBack() {
    constexpr float LENGTH = 3.0f;
    return AnimationClip::Bake(
        "Lying Back", AnimationRig::Humanoid(), LENGTH, true, [](float t, PoseBuilder& b) {
            // Head toward -z, face up.
            Key k;
            k.hips = {0, 0.13f + 0.004f * Wave(t, LENGTH), 0};
            // Pitched back instead of forward, so compared with LyingFront the legs run toward +z
            // and the knee poles lie above the body, not below the ground.
            k.hipsEuler = {-90, 0, 0};
            k.head = {8, -15, 0};
            k.leftHand = {{-0.36f, 0.05f, 0.04f}, {0, 0, 1}, {0, 1, 0}, {-0.7f, 0.0f, -0.3f}};
            k.rightHand = {{0.36f, 0.05f, -0.06f}, {0, 0, 1}, {0, 1, 0}, {0.7f, 0.0f, -0.3f}};
            k.leftFoot = {
                {-0.14f, 0.08f, 0.82f}, {-0.2f, 0.8f, 0.6f}, {0, -0.6f, 0.8f}, {-0.14f, 1.0f, 0.3f}};
            k.rightFoot = {{0.15f, 0.10f, 0.72f}, {0.2f, 0.8f, 0.6f}, {0, -0.6f, 0.8f}, {0.15f, 1.0f, 0.3f}};
            Apply(b, k);
        });
}

AnimationClip Swim() {
    constexpr float LENGTH = 1.4f;  // s per stroke of both arms
    return AnimationClip::Bake("Swim", AnimationRig::Humanoid(), LENGTH, true, [](float t, PoseBuilder& b) {
        // Unlike the other clips here, this one sets joint angles directly instead of going
        // through Apply, as no hand or foot has to meet a fixed point. Each motion repeats a whole
        // number of times per loop, so start and end match.
        float phase = t / LENGTH;
        // Face down, rolling with the strokes.
        b.SetHips({0, 0.2f, 0}, math::Euler(85.0f, 0.0f, 25.0f * std::sin(2.0f * math::PI * phase)));
        b.SetEuler(B::Spine, -4.0f, 0.0f, 0.0f);
        b.SetEuler(B::Chest, -6.0f, 0.0f, 0.0f);
        // A breath to the side once a stroke.
        float breathe = std::pow(std::max(0.0f, std::sin(2.0f * math::PI * phase)), 2.0f);
        b.SetEuler(B::Neck, -15.0f, 20.0f * breathe, 0.0f);
        b.SetEuler(B::Head, -10.0f, 40.0f * breathe, 0.0f);
        // Crawl: each arm turns a full circle about the shoulder, pulling under
        // the body and recovering over the water with a high elbow.
        for (int side = 0; side < 2; ++side) {
            // The right arm runs half a turn ahead. At phase 0.25 the left is at 90 degrees in
            // full recovery, with its elbow at -80, and the right is at 270 with its elbow at -20.
            float beta = 360.0f * (phase + 0.5f * side);
            float recovery = std::max(0.0f, std::sin(beta * math::DEG2RAD));
            bool left = side == 0;
            b.SetEuler(left ? B::LeftUpperArm : B::RightUpperArm, beta, 0.0f, left ? -10.0f : 10.0f);
            b.SetEuler(left ? B::LeftLowerArm : B::RightLowerArm, -20.0f - 60.0f * recovery, 0.0f, 0.0f);
            b.SetEuler(left ? B::LeftHand : B::RightHand, -10.0f, 0.0f, 0.0f);
        }
        // Flutter kick, three beats per arm stroke.
        float kick = std::sin(2.0f * math::PI * 3.0f * phase);
        b.SetEuler(B::LeftUpperLeg, -12.0f * kick, 0.0f, -3.0f);
        b.SetEuler(B::RightUpperLeg, 12.0f * kick, 0.0f, 3.0f);
        // The knees swing between 0 and 20 degrees, so they do not bend backwards.
        b.SetEuler(B::LeftLowerLeg, 10.0f + 10.0f * kick, 0.0f, 0.0f);
        b.SetEuler(B::RightLowerLeg, 10.0f - 10.0f * kick, 0.0f, 0.0f);
        b.SetEuler(B::LeftFoot, 40.0f, 0.0f, 0.0f);
        b.SetEuler(B::RightFoot, 40.0f, 0.0f, 0.0f);
    });
}

AnimationClip GetUpFront() {
    // Lying face down, head toward +z: push up, knees under, one foot
    // forward, stand, take up the rifle.
    Key prone;
    prone.time = 0.0f;
    // Hip height and pitch match Lying Front, so the blend out of that state barely moves the
    // trunk.
    prone.hips = {0, 0.13f, 0};
    prone.hipsEuler = {90, 0, 0};
    prone.spine = {-5, 0, 0};
    prone.chest = {-10, 0, 0};
    prone.neck = {-15, 0, 0};
    prone.head = {-20, 0, 0};
    prone.leftHand = {{-0.28f, 0.04f, 0.42f}, {0, 0, 1}, {0, 1, 0}, {-0.5f, 0.4f, 0.4f}};
    prone.rightHand = Mirror(prone.leftHand);
    prone.leftFoot = {{-0.13f, 0.10f, -0.80f}, {0, -1, 0}, {0, 0, 1}, {-0.13f, -1.0f, -0.4f}};
    prone.rightFoot = Mirror(prone.leftFoot);

    Key push = prone;
    push.time = 0.45f;
    push.hips = {0, 0.30f, -0.05f};
    push.hipsEuler = {62, 0, 0};
    push.spine = {0, 0, 0};
    push.chest = {0, 0, 0};
    push.neck = {-10, 0, 0};
    push.head = {-15, 0, 0};
    // Only the elbow poles change, so the hands stay planted where prone had them while the hips
    // rise.
    push.leftHand.pole = {-0.4f, 0.6f, 0.1f};
    push.rightHand.pole = Mirror(push.leftHand.pole);
    push.leftFoot.target = {-0.13f, 0.10f, -0.72f};
    push.rightFoot.target = Mirror(push.leftFoot.target);

    Key fours = push;
    fours.time = 0.85f;
    fours.hips = {0, 0.52f, -0.15f};
    fours.hipsEuler = {38, 0, 0};
    fours.spine = {10, 0, 0};
    fours.chest = {5, 0, 0};
    fours.head = {-25, 0, 0};
    fours.leftHand = {{-0.26f, 0.04f, 0.40f}, {0, 0, 1}, {0, 1, 0}, {-0.3f, 0.8f, 0.0f}};
    fours.rightHand = Mirror(fours.leftHand);
    // The knee poles move from behind the hips to in front of them, which draws the knees under
    // the body.
    fours.leftFoot = {{-0.14f, 0.13f, -0.62f}, {0, -1, 0}, {0, 0, 1}, {-0.13f, -0.6f, 1.0f}};
    fours.rightFoot = Mirror(fours.leftFoot);

    Key kneel = fours;
    kneel.time = 1.25f;
    kneel.hips = {0, 0.62f, -0.05f};
    kneel.hipsEuler = {18, 0, 0};
    kneel.spine = {0, 0, 0};
    kneel.chest = {0, 0, 0};
    kneel.head = {-5, 0, 0};
    // From here the sides differ, so Mirror is not used: the right foot comes forward and flat, at
    // the ankle height of Standing, while the left stays back on its toes.
    kneel.rightFoot = {{0.14f, 0.08f, 0.30f}, {0, 0, 1}, {0, 1, 0}, {0.14f, 0.6f, 1.2f}};
    kneel.leftFoot = {{-0.13f, 0.13f, -0.48f}, {0, -1, 0.1f}, {0, 0.1f, 1}, {-0.13f, -0.5f, 1.0f}};
    kneel.rightHand = {{0.20f, 0.58f, 0.28f}, {0, -0.3f, 1}, {0, 1, 0.3f}, {0.5f, 0.6f, 0.0f}};
    kneel.leftHand = {{-0.30f, 0.35f, 0.25f}, {0, -1, 0.2f}, {-1, 0, 0}, {-0.6f, 0.6f, -0.2f}};

    Key stand = Standing(1.65f);
    // aim rises from 0 to 1 between 1.25 and 1.65 s, so the hands move from kneel's targets onto
    // the rifle as the body stands up.
    stand.aim = 1.0f;
    Key hold = stand;
    hold.time = 1.8f;
    return Keyed("Get Up Front", {prone, push, fours, kneel, stand, hold}, false);
}

AnimationClip GetUpBack() {
    // Lying face up, head toward -z: sit up, feet in, squat, stand.
    Key supine;
    supine.time = 0.0f;
    supine.hips = {0, 0.13f, 0};
    supine.hipsEuler = {-90, 0, 0};
    supine.head = {10, 0, 0};
    supine.leftHand = {{-0.32f, 0.05f, 0.02f}, {0, 0, 1}, {0, 1, 0}, {-0.6f, 0.1f, -0.3f}};
    supine.rightHand = Mirror(supine.leftHand);
    supine.leftFoot = {{-0.13f, 0.08f, 0.82f}, {0, 0.8f, 0.6f}, {0, -0.6f, 0.8f}, {-0.13f, 1.0f, 0.3f}};
    supine.rightFoot = Mirror(supine.leftFoot);

    Key sit = supine;
    sit.time = 0.5f;
    sit.hips = {0, 0.12f, 0};
    // Over the keys the hips pitch by -90, -35, 15, 35 and 0 degrees: up past vertical, forward
    // over the feet, then back to standing.
    sit.hipsEuler = {-35, 0, 0};
    sit.spine = {10, 0, 0};
    sit.chest = {8, 0, 0};
    sit.head = {10, 0, 0};
    sit.leftHand = {{-0.24f, 0.04f, -0.22f}, {0, 0, 1}, {0, 1, 0}, {-0.3f, 0.3f, -0.6f}};
    sit.rightHand = Mirror(sit.leftHand);
    sit.leftFoot = {{-0.14f, 0.08f, 0.50f}, {0, 0, 1}, {0, 1, 0}, {-0.14f, 1.0f, 0.6f}};
    sit.rightFoot = Mirror(sit.leftFoot);

    Key squat = sit;
    squat.time = 0.95f;
    squat.hips = {0, 0.25f, 0.12f};
    squat.hipsEuler = {15, 0, 0};
    squat.spine = {15, 0, 0};
    squat.chest = {10, 0, 0};
    squat.head = {-10, 0, 0};
    squat.leftHand = {{-0.22f, 0.35f, 0.35f}, {0, -0.3f, 1}, {0, 1, 0.3f}, {-0.5f, 0.5f, 0.0f}};
    squat.rightHand = Mirror(squat.leftHand);
    // The ankles come in from z = 0.82 through 0.50, 0.32 and 0.20 to 0 in Standing, so the
    // soldier ends up over the root and not in front of it.
    squat.leftFoot = {{-0.15f, 0.08f, 0.32f}, {0, 0, 1}, {0, 1, 0}, {-0.2f, 0.7f, 1.0f}};
    squat.rightFoot = Mirror(squat.leftFoot);

    Key rise = squat;
    rise.time = 1.35f;
    rise.hips = {0, 0.50f, 0.08f};
    rise.hipsEuler = {35, 0, 0};
    rise.spine = {10, 0, 0};
    rise.chest = {5, 0, 0};
    rise.head = {-20, 0, 0};
    rise.leftHand.target = {-0.18f, 0.50f, 0.30f};
    rise.rightHand.target = Mirror(rise.leftHand.target);
    rise.leftFoot.target = {-0.15f, 0.08f, 0.20f};
    rise.rightFoot.target = Mirror(rise.leftFoot.target);

    Key stand = Standing(1.8f);
    // The hands reach the rifle during the last rise, from 1.35 to 1.8 s; hold then adds 0.2 s of
    // the finished aim pose.
    stand.aim = 1.0f;
    Key hold = stand;
    hold.time = 2.0f;
    return Keyed("Get Up Back", {supine, sit, squat, rise, stand, hold}, false);
}

}  // namespace soldier_clips
