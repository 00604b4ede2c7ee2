/*
 * Creates one object per rig bone under the root, then the sockets under their bones. Both Build
 * overloads share BuildWith and differ in how an object is made: through the root's scene, or
 * through a prototype. The returned list holds the bones by rig index and leaves the sockets out.
 */
#include "platform/animation/HumanoidSkeleton.h"

#include <functional>

#include "platform/animation/AnimationRig.h"
#include "platform/animation/SoldierAnimations.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/TemplateLibrary.h"

namespace {
using Create = std::function<Object&(std::string name, Object* parent)>;

std::vector<Object*> BuildWith(Object& root, const Create& create) {
    const AnimationRig& rig = AnimationRig::Humanoid();
    std::vector<Object*> bones(rig.BoneCount(), nullptr);
    for (int i = 0; i < rig.BoneCount(); ++i) {
        // The parent's object must exist by now, so the rig has to list parents before their
        // children.
        int p = rig.Bone(i).parent;
        Object& bone = create(rig.Bone(i).name, p < 0 ? &root : bones[p]);
        bone.SetLayer(root.Layer());
        // Identity is the bind rotation in pose space; the rig converts it and the offset into the
        // bone object's local values.
        bone.transform().SetLocalPositionAndRotation(rig.ToLocalPosition(i, rig.Bone(i).offset),
                                                     rig.ToLocalRotation(i, math::IDENTITY));
        bones[i] = &bone;
    }
    for (const SoldierAnimations::Socket& s : SoldierAnimations::Sockets()) {
        Object& socket = create(s.name, bones[ToIndex(s.bone)]);
        socket.SetLayer(root.Layer());
        socket.transform().SetLocalPositionAndRotation(s.localPosition, s.localRotation);
    }
    return bones;
}
}  // namespace

std::vector<Object*> HumanoidSkeleton::Build(Object& root) {
    Scene* scene = root.GetScene();
    // Without a scene the answer is an empty list, which callers must not index by bone.
    if (!scene) {
        Log::Error("HumanoidSkeleton: \"", root.name, "\" is a template; build it with its Prototype");
        return {};
    }
    return BuildWith(root, [scene](std::string name, Object* parent) -> Object& {
        return scene->CreateObject(std::move(name), parent);
    });
}

std::vector<Object*> HumanoidSkeleton::Build(Prototype& prototype, Object& root) {
    return BuildWith(root, [&prototype](std::string name, Object* parent) -> Object& {
        return prototype.Create(std::move(name), parent);
    });
}
