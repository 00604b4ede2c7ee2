/*
 * Builds the soldier's state machine in code: MakeController declares the parameters, then four
 * builders each add one layer with its clips, states and transitions. Clips come from
 * soldier_clips, and Locomotion arranges the gait clips into rings for both the standing and the
 * crouched layer. Within a layer, bools hold a state and triggers start one-shot moves. The
 * builders must run in the order of the layer constants, which name layers by index. Sockets
 * separately gives the rifle's placement in the right hand.
 */
#include "platform/animation/SoldierAnimations.h"

#include "platform/animation/AnimationRig.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/HumanoidSkeleton.h"
#include "platform/animation/SoldierClips.h"

namespace {
using B = HumanBone;
using S = SoldierAnimations;
using P = AnimatorParameterType;
using C = AnimatorCondition;

// Bones not listed stay at 0, so the layer leaves them alone; 255 is full weight, which makes 128
// about half.
BoneMask Mask(std::initializer_list<std::pair<B, uint8_t>> bones) {
    BoneMask mask(HUMAN_BONE_COUNT, 0);
    for (auto [bone, weight] : bones) mask[ToIndex(bone)] = weight;
    return mask;
}

// Eight directions, clockwise from straight ahead (x right, y forward).
Vec2 Direction(int k) {
    // k = 1 gives (0.71, 0.71) and k = 2 gives (1, 0); DIRECTION_NAMES follows the same order.
    float a = k * 45.0f * math::DEG2RAD;
    return {std::sin(a), std::cos(a)};
}

const char* const DIRECTION_NAMES[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};

// The clip at blend position `p` moves the body along p, except backwards,
// where the body mirrors x (see the header).
Vec2 MotionAt(Vec2 p) {
    // The margin keeps due east and west out of the mirroring: cos(90°) in floats comes out a hair
    // below zero, and a plain test against 0 would turn that strafe around. SE at 2 m/s, (1.41,
    // -1.41), becomes (-1.41, -1.41).
    return p.y < -1e-4f ? Vec2(-p.x, p.y) : p;
}

// idle at the origin, then a ring of eight gait clips per entry.
BlendTree& Locomotion(AnimatorController& c, const AnimationClip& idleClip,
                      std::initializer_list<std::pair<const char*, soldier_clips::Gait>> rings) {
    BlendTree& tree = c.AddTree(BlendTree(BlendTree::Type::Directional2D, S::MOVEMENT_X, S::MOVEMENT_Y));
    tree.Add2D(idleClip, {0, 0});
    for (const auto& [name, gait] : rings)
        for (int k = 0; k < 8; ++k) {
            // The ring's radius is the gait's speed, so a velocity in m/s falls between the right
            // clips without scaling.
            Vec2 p = Direction(k) * gait.speed;
            const AnimationClip& clip = c.AddClip(soldier_clips::GaitClip(
                std::string(name) + " " + DIRECTION_NAMES[k], gait, math::Normalized(MotionAt(p))));
            // The clip is filed under the position the parameters will report, p, not under the
            // motion it was made for.
            tree.Add2D(clip, p);
        }
    return tree;
}

void Exit(AnimatorController& c, int layer, int from, int to, float exitTime, float duration) {
    // With no conditions, the exit time alone decides when this fires.
    int t = c.AddTransition(layer, from, to, {}, duration);
    c.Transition(layer, t).hasExitTime = true;
    c.Transition(layer, t).exitTime = exitTime;
}

// An any-state transition on a trigger that may restart the state it leads to.
void OnTrigger(AnimatorController& c, int layer, const char* trigger, int to, float duration) {
    int t = c.AddTransition(layer, -1, to, {C::If(trigger)}, duration);
    // A second hit during a flinch starts the flinch again.
    c.Transition(layer, t).canTransitionToSelf = true;
}

void BuildBase(AnimatorController& c) {
    using namespace soldier_clips;
    int l = c.AddLayer("Base", 1.0f, {}, true);
    BlendTree& move = Locomotion(c, c.AddClip(Idle()), {{"Walk", WalkGait()}, {"Run", RunGait()}});
    int locomotion = c.AddState(l, "Locomotion", &move);
    // Sprint is one forward clip rather than a ring, so movement x and y do not steer it.
    int sprint = c.AddState(l, "Sprint", &c.AddClip(GaitClip("Sprint", SprintGait(), {0, 1})));
    int chair = c.AddState(l, "Seated Chair", &c.AddClip(SeatedChair()));
    int quad = c.AddState(l, "Seated Quad", &c.AddClip(SeatedQuad()));
    int death = c.AddState(l, "Death", &c.AddClip(Death()));
    c.SetDefaultState(l, locomotion);

    OnTrigger(c, l, S::RESET, locomotion, 0.0f);
    // These conditions stay true for as long as the pose lasts, so self transitions are not
    // enabled as in OnTrigger; the pose could otherwise keep restarting. Since the source is any
    // state, a change of seated type can go straight from chair to quad.
    c.AddTransition(l, -1, death, {C::If(S::DEAD)}, 0.15f);
    c.AddTransition(l, -1, chair, {C::If(S::SEATED), C::Equals(S::SEATED_TYPE, 0)}, 0.3f);
    c.AddTransition(l, -1, quad, {C::If(S::SEATED), C::Equals(S::SEATED_TYPE, 1)}, 0.3f);
    // Zero duration: a revived soldier snaps upright instead of blending up from the ground.
    c.AddTransition(l, death, locomotion, {C::IfNot(S::DEAD)}, 0.0f);
    c.AddTransition(l, chair, locomotion, {C::IfNot(S::SEATED)}, 0.3f);
    c.AddTransition(l, quad, locomotion, {C::IfNot(S::SEATED)}, 0.3f);
    c.AddTransition(l, locomotion, sprint, {C::If(S::SPRINTING), C::If(S::MOVING)}, 0.25f);
    // Entering sprint needs both flags, but leaving needs only one of them to drop, hence two
    // separate transitions.
    c.AddTransition(l, sprint, locomotion, {C::IfNot(S::SPRINTING)}, 0.25f);
    c.AddTransition(l, sprint, locomotion, {C::IfNot(S::MOVING)}, 0.25f);
}

void BuildAim(AnimatorController& c) {
    using namespace soldier_clips;
    BoneMask mask = Mask({{B::Spine, 128},
                          {B::Chest, 255},
                          {B::Neck, 255},
                          {B::Head, 255},
                          {B::LeftShoulder, 255},
                          {B::LeftUpperArm, 255},
                          {B::LeftLowerArm, 255},
                          {B::LeftHand, 255},
                          {B::RightShoulder, 255},
                          {B::RightUpperArm, 255},
                          {B::RightLowerArm, 255},
                          {B::RightHand, 255}});
    int l = c.AddLayer("Aim", 1.0f, std::move(mask));
    BlendTree& lean = c.AddTree(BlendTree(BlendTree::Type::Simple1D, S::LEAN));
    lean.Add1D(c.AddClip(AimPose(-1.0f)), -1.0f);
    lean.Add1D(c.AddClip(AimPose(0.0f)), 0.0f);
    lean.Add1D(c.AddClip(AimPose(1.0f)), 1.0f);
    BlendTree& flinch = c.AddTree(BlendTree(BlendTree::Type::Simple1D, S::HURT_X));
    // Clips for sides -1..1 sit at -2..2, so hurt x = 1 is half straight back and half to the
    // right.
    flinch.Add1D(c.AddClip(Flinch(-1.0f)), -2.0f);
    flinch.Add1D(c.AddClip(Flinch(0.0f)), 0.0f);
    flinch.Add1D(c.AddClip(Flinch(1.0f)), 2.0f);

    int aim = c.AddState(l, "Aim", &lean);
    int carry = c.AddState(l, "Sprint Carry", &c.AddClip(SprintCarry()));
    int hurt = c.AddState(l, "Flinch", &flinch);
    c.SetDefaultState(l, aim);

    OnTrigger(c, l, S::RESET, aim, 0.0f);
    OnTrigger(c, l, S::HURT, hurt, 0.06f);
    const std::pair<const char*, AnimationClip (*)()> emotes[] = {
        {S::HAIL, &Hail}, {S::REGROUP, &Regroup}, {S::MOVE, &MoveOut}, {S::HALT, &Halt}};
    for (const auto& [trigger, make] : emotes) {
        const AnimationClip& clip = c.AddClip(make());
        int state = c.AddState(l, clip.Name(), &clip);
        OnTrigger(c, l, trigger, state, 0.2f);
        // Each emote returns to aim by itself; if the soldier is sprinting by then, the transition
        // from aim to carry takes over.
        Exit(c, l, state, aim, 0.95f, 0.15f);
    }
    Exit(c, l, hurt, aim, 0.95f, 0.1f);
    c.AddTransition(l, aim, carry, {C::If(S::SPRINTING), C::If(S::MOVING)}, 0.2f);
    c.AddTransition(l, carry, aim, {C::IfNot(S::SPRINTING)}, 0.25f);
    c.AddTransition(l, carry, aim, {C::IfNot(S::MOVING)}, 0.25f);
}

void BuildCrouch(AnimatorController& c) {
    using namespace soldier_clips;
    BoneMask mask = Mask({{B::Hips, 255},
                          {B::LeftUpperLeg, 255},
                          {B::LeftLowerLeg, 255},
                          {B::LeftFoot, 255},
                          {B::LeftToes, 255},
                          {B::RightUpperLeg, 255},
                          {B::RightLowerLeg, 255},
                          {B::RightFoot, 255},
                          {B::RightToes, 255}});
    // One state is enough, because crouching is shown by raising the layer's weight and not by a
    // transition.
    int l = c.AddLayer("Crouch", 0.0f, std::move(mask));
    BlendTree& move = Locomotion(c, c.AddClip(CrouchIdle()), {{"Crouch Walk", CrouchGait()}});
    int crouch = c.AddState(l, "Crouch", &move);
    c.SetDefaultState(l, crouch);
    OnTrigger(c, l, S::RESET, crouch, 0.0f);
}

void BuildRagdoll(AnimatorController& c) {
    using namespace soldier_clips;
    int l = c.AddLayer("Ragdoll", 0.0f);
    int empty = c.AddEmptyState(l, "Empty");
    int falling = c.AddState(l, "Falling", &c.AddClip(Falling()));
    int front = c.AddState(l, "Lying Front", &c.AddClip(LyingFront()));
    int back = c.AddState(l, "Lying Back", &c.AddClip(LyingBack()));
    int swim = c.AddState(l, "Swim", &c.AddClip(Swim()));
    int upFront = c.AddState(l, "Get Up Front", &c.AddClip(GetUpFront()));
    int upBack = c.AddState(l, "Get Up Back", &c.AddClip(GetUpBack()));
    c.SetDefaultState(l, empty);

    OnTrigger(c, l, S::RESET, empty, 0.0f);
    c.AddTransition(l, empty, falling, {C::If(S::RAGDOLLED)}, 0.1f);
    // The get-up states are missing from this list: a soldier who lands in water while getting up
    // passes through Falling first.
    for (int from : {empty, falling, front, back})
        c.AddTransition(l, from, swim, {C::If(S::RAGDOLLED), C::If(S::SWIM)}, 0.4f);
    c.AddTransition(l, swim, falling, {C::IfNot(S::SWIM)}, 0.4f);
    c.AddTransition(l, falling, front, {C::IfNot(S::FALLING), C::IfNot(S::ON_BACK)}, 0.4f);
    c.AddTransition(l, falling, back, {C::IfNot(S::FALLING), C::If(S::ON_BACK)}, 0.4f);
    c.AddTransition(l, front, falling, {C::If(S::FALLING)}, 0.3f);
    c.AddTransition(l, back, falling, {C::If(S::FALLING)}, 0.3f);
    c.AddTransition(l, front, back, {C::If(S::ON_BACK)}, 0.5f);
    c.AddTransition(l, back, front, {C::IfNot(S::ON_BACK)}, 0.5f);
    // Getting up starts from the lying pose the ragdoll blends back to.
    for (int from : {falling, front, back, swim}) {
        // Empty is not among the sources. Ragdolled is false there too, so a standing soldier
        // would start getting up.
        c.AddTransition(l, from, upFront, {C::IfNot(S::RAGDOLLED), C::IfNot(S::ON_BACK)}, 0.15f);
        c.AddTransition(l, from, upBack, {C::IfNot(S::RAGDOLLED), C::If(S::ON_BACK)}, 0.15f);
    }
    for (int up : {upFront, upBack}) {
        Exit(c, l, up, empty, 1.0f, 0.2f);
        c.AddTransition(l, up, falling, {C::If(S::RAGDOLLED)}, 0.1f);
    }
}
}  // namespace

const std::vector<SoldierAnimations::Socket>& SoldierAnimations::Sockets() {
    static const std::vector<Socket> sockets = [] {
        // The grip point in the hand, turned into the rifle's axes; expressed
        // in the hand bone's own frame.
        Quat frameInverse = glm::inverse(AnimationRig::Humanoid().BoneFrame());
        // Both helpers work in pose space, and frameInverse brings their results into the bone's
        // own axes. RightHandInRifle places the hand relative to the rifle, so its inverse places
        // the rifle relative to the hand.
        Socket grip{HumanoidSkeleton::WEAPON_GRIP, B::RightHand, frameInverse * soldier_clips::GripInHand(),
                    glm::normalize(frameInverse * glm::inverse(soldier_clips::RightHandInRifle()))};
        return std::vector<Socket>{grip};
    }();
    return sockets;
}

std::unique_ptr<AnimatorController> SoldierAnimations::MakeController() {
    auto c = std::make_unique<AnimatorController>(std::string(CONTROLLER), AnimationRig::Humanoid());
    // Parameters are declared before the trees and transitions that refer to them by name.
    for (const char* f : {MOVEMENT_X, MOVEMENT_Y, LEAN, HURT_X}) c->AddParameter(f, P::Float);
    for (const char* b : {MOVING, SPRINTING, CROUCHED, SEATED, DEAD, RAGDOLLED, FALLING, ON_BACK, SWIM})
        c->AddParameter(b, P::Bool);
    c->AddParameter(SEATED_TYPE, P::Int);
    for (const char* t : {RESET, HURT, HAIL, REGROUP, MOVE, HALT}) c->AddParameter(t, P::Trigger);
    BuildBase(*c);
    BuildAim(*c);
    BuildCrouch(*c);
    BuildRagdoll(*c);
    return c;
}
