#pragma once
// The soldier's animator controller ("Soldier"), with clips made in code for
// the humanoid rig. The body drives it only through the parameters and layer
// weights below.
//
// Layers (index: what it shows; its bones):
//   0 "Base":    locomotion (a directional blend of idle, walk and run by
//                "movement x"/"movement y" in m/s of local velocity), sprint,
//                the two seated poses by "seated type", death; whole body.
//   1 "Aim":     rifle at the shoulder (leaning by "lean" -1..1), carried
//                while sprinting, the emotes "hail", "regroup", "move",
//                "halt" and the flinch "hurt" (side by "hurt x" -2..2);
//                chest, neck, head, arms and half of the spine. Weight 1 by default.
//   2 "Crouch":  crouched idle and walk by "movement x"/"movement y"; hips and
//                legs. Weight 0 by default; the body sets 1 while crouched.
//   3 "Ragdoll": falling, lying on the front or back, swimming and the two
//                get-ups, by "ragdolled", "falling", "onBack", "swim"; whole
//                body. Weight 0 by default; the body sets 1 when it falls.
// The trigger "reset" returns every layer to its default state (spawning).
//
// Backing up: the body feeds (−x, y) for velocities pointing backwards, so
// blend positions with y < 0 hold the clip moving toward (−x, y).
#include <memory>
#include <string_view>
#include <vector>

#include "platform/animation/HumanBone.h"
#include "platform/core/Math.h"

class AnimatorController;

class SoldierAnimations {
public:
    static constexpr std::string_view CONTROLLER = "Soldier";

    static constexpr int BASE_LAYER = 0;
    static constexpr int AIM_LAYER = 1;
    static constexpr int CROUCH_LAYER = 2;
    static constexpr int RAGDOLL_LAYER = 3;

    // Parameters.
    static constexpr const char* MOVEMENT_X = "movement x";  // float, m/s to the right
    static constexpr const char* MOVEMENT_Y = "movement y";  // float, m/s forward
    static constexpr const char* LEAN = "lean";              // float -1 (left) .. 1 (right)
    static constexpr const char* HURT_X = "hurt x";          // float -2 .. 2
    static constexpr const char* MOVING = "moving";
    static constexpr const char* SPRINTING = "sprinting";
    static constexpr const char* CROUCHED = "crouched";
    static constexpr const char* SEATED = "seated";
    static constexpr const char* SEATED_TYPE = "seated type";  // int: 0 chair, 1 quad
    static constexpr const char* DEAD = "dead";
    static constexpr const char* RAGDOLLED = "ragdolled";
    static constexpr const char* FALLING = "falling";
    static constexpr const char* ON_BACK = "onBack";
    static constexpr const char* SWIM = "swim";
    static constexpr const char* RESET = "reset";  // triggers from here on
    static constexpr const char* HURT = "hurt";
    static constexpr const char* HAIL = "hail";
    static constexpr const char* REGROUP = "regroup";
    static constexpr const char* MOVE = "move";
    static constexpr const char* HALT = "halt";

    // Speeds the clips are made for (m/s).
    static constexpr float WALK_SPEED = 2.0f;
    static constexpr float RUN_SPEED = 3.5f;
    static constexpr float SPRINT_SPEED = 5.5f;
    static constexpr float CROUCH_WALK_SPEED = 1.5f;

    // A node under a bone (see HumanoidSkeleton), in the bone object's own axes.
    struct Socket {
        const char* name;
        HumanBone bone;
        Vec3 localPosition;
        Quat localRotation;
    };
    static const std::vector<Socket>& Sockets();

    // Builds the controller and its clips (AnimatorControllers calls it once).
    static std::unique_ptr<AnimatorController> MakeController();
};
