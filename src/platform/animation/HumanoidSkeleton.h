#pragma once
// Builds the soldier's bone objects under a root object: "Hips" under the
// root, "Spine" under "Hips", ... in HumanBone order and hierarchy, placed at
// the humanoid rig's bind pose (1.8 m tall, standing on the root's y = 0,
// facing the root's +z), with each bone's axes in the rig's bone frame (x
// down the body, y right, z forward; see AnimationRig). Sockets are added as
// children of their bones:
//   "WeaponGrip" under "RightHand": the rifle's pistol grip. A child of it
//   at local rotation (0, 0, -90) degrees (how a bot's third-person weapon
//   model is mounted) lies along the rifle the hands hold: z toward the
//   muzzle, y up, x right; the socket itself is rolled a quarter turn from that.
// An Animator builds this itself when created over a root without bones; the
// ragdoll builds its physical copy with the same call, so both skeletons list
// their nodes in the same order.
#include <vector>

#include "platform/animation/HumanBone.h"

class Object;
class Prototype;

class HumanoidSkeleton {
public:
    static constexpr const char* WEAPON_GRIP = "WeaponGrip";
    static constexpr float HEIGHT = 1.8f;  // m, soles to the top of the head

    // Under a root in a scene. Answers the bone objects in HumanBone order.
    static std::vector<Object*> Build(Object& root);
    // Under a root of a template made in code.
    static std::vector<Object*> Build(Prototype& prototype, Object& root);
};
