#pragma once
// Plays an AnimatorController on the bones under its object.
//
// Set up. `controller` names a controller in AnimatorControllers ("Soldier").
// When created, the animator finds the rig's bones among its descendants by
// name; for a humanoid rig with `buildSkeleton` set and no "Hips" below it, it
// first builds the soldier skeleton there (HumanoidSkeleton::Build). Bind()
// does this on demand for components that need the bones earlier.
//
// Its update, once per frame after every component's Update (AnimationSystem),
// for each enabled animator:
//   1. state machines: times advance by the scaled frame time × `speed`,
//      transitions fire, used triggers reset, clip events call their operations
//   2. pose: layers are sampled and blended (skipped when culled)
//   3. IK: AnimatorIkPass components on this object set the look-at, which
//      turns spine, chest, neck and head toward the target (skipped when culled)
//   4. write: every bone's local position and rotation (skipped when culled)
// Components may read and override bone transforms afterwards (physics steps,
// LateUpdate: ragdoll blending, aiming tweaks); the next update writes the
// animated pose again.
//
// Culling. `visible` is set by whoever knows (the renderer's visibility test,
// or the game); it starts true, so headless runs animate. When not visible:
// AlwaysAnimate runs everything; CullUpdateTransforms runs step 1 only (times,
// transitions and parameters stay live, the bones hold still);
// CullCompletely runs nothing (times freeze; parameters may still be set).
// PoseOnce() makes the next update run in full once, culled or not.
//
// Disabling the animator keeps its state and parameters; bones keep their
// last pose. Unknown parameter, layer or state names are logged as warnings
// (once per name) and otherwise ignored.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/AnimatorStateInfo.h"
#include "platform/animation/HumanBone.h"
#include "platform/core/Component.h"

class AnimatorController;

class Animator : public Component {
    FRONTLINE_COMPONENT(Animator, Component)
public:
    enum class CullingMode { AlwaysAnimate, CullUpdateTransforms, CullCompletely };

    std::string controller;  // name in AnimatorControllers
    CullingMode cullingMode = CullingMode::AlwaysAnimate;
    float speed = 1.0f;         // playback factor on every layer
    bool buildSkeleton = true;  // build missing humanoid bones when created

    Animator();
    Animator(const Animator& other);  // authored fields only; the copy binds its own bones
    ~Animator() override;

    // ---- set-up ----
    // Resolves the controller and the bones (building a humanoid skeleton if
    // needed). True when bound; done once, Rebind() forces it again.
    bool Bind();
    void Rebind();
    bool IsBound() const;
    // Switches controller by name; false (and a warning) when unknown.
    bool SetController(std::string_view name);
    const AnimatorController* Controller() const;
    bool IsHuman() const;
    // The bone object, or null when absent or not bound.
    Transform* GetBoneTransform(HumanBone bone) const;
    Transform* GetBoneTransform(std::string_view boneName) const;

    // ---- parameters ----
    // Index for the by-index overloads (hot paths); -1 and a warning when unknown.
    int ParameterId(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    void SetBool(int id, bool value);
    void SetInteger(int id, int value);
    void SetFloat(int id, float value);
    void SetTrigger(int id);

    // ---- layers ----
    int LayerCount() const;
    int GetLayerIndex(std::string_view name) const;  // -1 when absent
    std::string_view GetLayerName(int layer) const;
    // 0..1; the base layer always plays at 1.
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // ---- states ----
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    AnimatorStateInfo GetNextStateInfo(int layer) const;  // empty name unless in transition
    bool IsInTransition(int layer) const;
    // Jumps to a state (layer -1: the first layer that has it) at a normalised time.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // Cross-fades to a state over `seconds`.
    void CrossFade(std::string_view state, float seconds, int layer = -1, float normalizedTime = 0);

    // ---- culling ----
    void SetVisible(bool visible);
    // The next update poses the bones even while culled: one refresh of a
    // held pose that no longer fits (a culled body that stood up).
    void PoseOnce();
    bool Visible() const;

    // ---- look-at IK, from AnimatorIkPass::OnAnimatorIK ----
    void SetLookAtPosition(const Vec3& worldPosition);
    // weight: overall 0..1; body: share of the turn taken by spine and chest;
    // head: how far neck and head turn the rest of the way; eyes: kept for
    // rigs with eye bones (the soldier has none); clamp: 0 free, 1 no turn at
    // all, in between the turn is limited to (1 - clamp) × 180°.
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                         float eyesWeight = 0.0f, float clampWeight = 0.5f);

    // ---- the update ----
    // One update by `deltaTime` seconds of game time (AnimationSystem calls it).
    void Tick(float deltaTime);
    // Updates that computed and wrote a pose (for tests and profiling).
    uint64_t PoseUpdates() const;

    static void DeclareFields(FieldTable<Animator>& f);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    struct Runtime;
    Runtime& Rt() const;
    void Warn(std::string_view kind, std::string_view name) const;
    // Steps of Tick: see the list at the top of this file.
    void StepLayer(int layer, float dt);
    bool FireEvents();  // false when the animator went away or off
    void EvaluateLayer(int layer);
    bool RunIkPasses();  // false when the animator went away
    void ApplyLookAt();
    int ParameterOfType(std::string_view name, int typeMask) const;

    mutable std::unique_ptr<Runtime> rt_;  // never copied: bones and state belong to this object
    int systemIndex_ = -1;                 // slot in the scene's AnimationSystem
};

template <>
struct EnumNames<Animator::CullingMode> {
    static constexpr std::array names{"AlwaysAnimate", "CullUpdateTransforms", "CullCompletely"};
};
