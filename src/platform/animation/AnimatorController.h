#pragma once
// What an Animator plays: parameters, layers, each layer a state machine of
// states (a clip, a blend tree or nothing) and transitions on conditions.
// Controllers are made in code once, owned by AnimatorControllers and shared
// read-only by every Animator that plays them.
//
// Layers. Layer 0 is the base pose; each further layer overrides the bones of
// its mask by its weight (Animator::SetLayerWeight). A state without a motion
// lets the layers below show through.
//
// Transitions. A layer's any-state transitions are checked every update, also
// during a cross-fade (they interrupt it); a state's own transitions once the
// current cross-fade has finished. The first transition whose conditions all
// hold (and, with an exit time, whose exit time was passed this update) fires.
// Triggers it tests are reset once every layer has been updated, so one
// trigger can start transitions on several layers in the same update.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/BlendTree.h"
#include "platform/animation/Pose.h"

class AnimationRig;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  // also 0/1 for bools and ints
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
    int index = -1;  // resolved parameter index

    // Shorthands for building controllers.
    static AnimatorCondition If(std::string p) { return {std::move(p), ConditionMode::If, 0}; }
    static AnimatorCondition IfNot(std::string p) { return {std::move(p), ConditionMode::IfNot, 0}; }
    static AnimatorCondition Greater(std::string p, float v) {
        return {std::move(p), ConditionMode::Greater, v};
    }
    static AnimatorCondition Less(std::string p, float v) { return {std::move(p), ConditionMode::Less, v}; }
    static AnimatorCondition Equals(std::string p, int v) {
        return {std::move(p), ConditionMode::Equals, static_cast<float>(v)};
    }
    static AnimatorCondition NotEqual(std::string p, int v) {
        return {std::move(p), ConditionMode::NotEqual, static_cast<float>(v)};
    }
};

struct AnimatorTransition {
    int from = -1;  // state index; -1: any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    float duration = 0.2f;     // s of cross-fade
    float offset = 0;          // normalised start time in the destination
    bool hasExitTime = false;  // also wait for the source to reach exitTime
    float exitTime = 1.0f;     // normalised (each loop of a looping state when < 1)
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    std::string tag;
    const AnimationClip* clip = nullptr;  // or
    const BlendTree* tree = nullptr;      // or neither: an empty state
    float speed = 1.0f;
    std::vector<int> transitions;  // indices into the layer's transitions
    int treeX = -1, treeY = -1;    // resolved blend parameters

    bool HasMotion() const { return clip || tree; }
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f;
    BoneMask mask;  // empty: every bone
    bool ikPass = false;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // all of them, any-state ones included
    std::vector<int> anyStateTransitions;
    std::map<std::string, int, std::less<>> stateIndex;
};

class AnimatorController {
public:
    AnimatorController(std::string name, const AnimationRig& rig);
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    const std::string& Name() const { return name_; }
    const AnimationRig& Rig() const { return *rig_; }

    // ---- building (before first use) ----
    int AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    // Keeps the clip or tree alive for the controller's life.
    const AnimationClip& AddClip(AnimationClip clip);
    BlendTree& AddTree(BlendTree tree);
    int AddLayer(std::string name, float defaultWeight = 1.0f, BoneMask mask = {}, bool ikPass = false);
    int AddState(int layer, std::string name, const AnimationClip* clip, float speed = 1.0f);
    int AddState(int layer, std::string name, const BlendTree* tree, float speed = 1.0f);
    int AddEmptyState(int layer, std::string name);
    void SetDefaultState(int layer, int state) { layers_[layer].defaultState = state; }
    void SetTag(int layer, int state, std::string tag) { layers_[layer].states[state].tag = std::move(tag); }
    // from = -1 adds an any-state transition. Returns its index in the layer.
    int AddTransition(int layer, int from, int to, std::vector<AnimatorCondition> conditions,
                      float duration = 0.2f);
    AnimatorTransition& Transition(int layer, int index) { return layers_[layer].transitions[index]; }
    // Resolves parameter names in conditions and trees; false (with `error`) on an unknown one.
    bool Finish(std::string& error);

    // ---- queries ----
    int ParameterCount() const { return static_cast<int>(parameters_.size()); }
    const AnimatorParameter& Parameter(int index) const { return parameters_[index]; }
    int FindParameter(std::string_view name) const;
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    const AnimatorLayer& Layer(int index) const { return layers_[index]; }
    int FindLayer(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;
    const AnimationClip* FindClip(std::string_view name) const;
    bool Finished() const { return finished_; }

private:
    std::string name_;
    const AnimationRig* rig_;
    std::vector<AnimatorParameter> parameters_;
    std::map<std::string, int, std::less<>> parameterIndex_;
    std::vector<AnimatorLayer> layers_;
    std::vector<std::unique_ptr<AnimationClip>> clips_;
    std::vector<std::unique_ptr<BlendTree>> trees_;
    bool finished_ = false;
};
