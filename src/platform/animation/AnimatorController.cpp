/*
 * Builds the layered state machine data that animators play, then answers lookups by name.
 * Parameters, layers, states and transitions are appended to vectors, and the index each add call
 * returns is how later calls refer to the item. A layer must exist before its states, and a state
 * before the transitions leaving it. Finish comes last: it turns the parameter names held by
 * conditions and blend trees into indices, so that playing needs no name lookups for them.
 */
#include "platform/animation/AnimatorController.h"

#include <cassert>

#include "platform/animation/AnimationRig.h"

// Only the rig's address is kept, so the rig must outlive the controller.
AnimatorController::AnimatorController(std::string name, const AnimationRig& rig)
    : name_(std::move(name)), rig_(&rig) {}

int AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    assert(!finished_);
    auto it = parameterIndex_.find(name);
    // Adding a name again returns the first index; the new type and default value are ignored.
    if (it != parameterIndex_.end()) return it->second;
    int index = static_cast<int>(parameters_.size());
    parameterIndex_.emplace(name, index);
    parameters_.push_back({std::move(name), type, defaultValue});
    return index;
}

const AnimationClip& AnimatorController::AddClip(AnimationClip clip) {
    // Each clip has its own heap allocation, so the returned reference and the pointers held by
    // states stay valid when the vector grows.
    clips_.push_back(std::make_unique<AnimationClip>(std::move(clip)));
    return *clips_.back();
}

BlendTree& AnimatorController::AddTree(BlendTree tree) {
    trees_.push_back(std::make_unique<BlendTree>(std::move(tree)));
    return *trees_.back();
}

int AnimatorController::AddLayer(std::string name, float defaultWeight, BoneMask mask, bool ikPass) {
    assert(!finished_);
    AnimatorLayer layer;
    layer.name = std::move(name);
    // The first layer gets weight 1 whatever was passed: AddLayer("Base", 0.5f) on an empty
    // controller stores 1.
    layer.defaultWeight = layers_.empty() ? 1.0f : defaultWeight;
    layer.mask = std::move(mask);
    layer.ikPass = ikPass;
    layers_.push_back(std::move(layer));
    return static_cast<int>(layers_.size()) - 1;
}

int AnimatorController::AddState(int layer, std::string name, const AnimationClip* clip, float speed) {
    AnimatorLayer& l = layers_[layer];
    int index = static_cast<int>(l.states.size());
    // The name is copied here because it is moved from below. For a repeated name emplace keeps
    // the first entry, so the later state is reachable only by its index.
    l.stateIndex.emplace(name, index);
    AnimatorState s;
    s.name = std::move(name);
    s.clip = clip;
    s.speed = speed;
    l.states.push_back(std::move(s));
    return index;
}

int AnimatorController::AddState(int layer, std::string name, const BlendTree* tree, float speed) {
    // The cast selects the clip overload; a bare nullptr would fit both overloads equally.
    int index = AddState(layer, std::move(name), static_cast<const AnimationClip*>(nullptr), speed);
    layers_[layer].states[index].tree = tree;
    return index;
}

int AnimatorController::AddEmptyState(int layer, std::string name) {
    return AddState(layer, std::move(name), static_cast<const AnimationClip*>(nullptr));
}

int AnimatorController::AddTransition(int layer, int from, int to, std::vector<AnimatorCondition> conditions,
                                      float duration) {
    AnimatorLayer& l = layers_[layer];
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.conditions = std::move(conditions);
    t.duration = duration;
    int index = static_cast<int>(l.transitions.size());
    l.transitions.push_back(std::move(t));
    // Both lists hold positions in l.transitions, not pointers, which growth of that vector would
    // invalidate. They keep the order of adding, which decides which transition is tried first.
    if (from < 0)
        l.anyStateTransitions.push_back(index);
    else
        l.states[from].transitions.push_back(index);
    return index;
}

// Stops at the first problem, describes it in `error` and leaves the controller unfinished.
bool AnimatorController::Finish(std::string& error) {
    auto resolve = [&](const std::string& name, int& out, const std::string& where) {
        out = FindParameter(name);
        if (out < 0) {
            error = name_ + ": " + where + ": unknown parameter \"" + name + "\"";
            return false;
        }
        return true;
    };
    for (AnimatorLayer& layer : layers_) {
        for (AnimatorTransition& t : layer.transitions)
            for (AnimatorCondition& c : t.conditions)
                if (!resolve(c.parameter, c.index, "layer \"" + layer.name + "\" transition")) return false;
        for (AnimatorState& s : layer.states) {
            if (!s.tree) continue;
            if (!resolve(s.tree->ParameterX(), s.treeX, "state \"" + s.name + "\"")) return false;
            // Only Directional2D trees have a second parameter resolved; for other types treeY
            // stays -1.
            if (s.tree->GetType() == BlendTree::Type::Directional2D &&
                !resolve(s.tree->ParameterY(), s.treeY, "state \"" + s.name + "\""))
                return false;
        }
        // An empty mask means every bone, so only a filled one must match the rig's bone count.
        if (!layer.mask.empty() && static_cast<int>(layer.mask.size()) != rig_->BoneCount()) {
            error = name_ + ": layer \"" + layer.name + "\": mask does not match the rig";
            return false;
        }
    }
    finished_ = true;
    return true;
}

int AnimatorController::FindParameter(std::string_view name) const {
    auto it = parameterIndex_.find(name);
    return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindLayer(std::string_view name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
    // The range check lets a -1 from FindLayer pass straight through as "not found".
    if (layer < 0 || layer >= LayerCount()) return -1;
    auto it = layers_[layer].stateIndex.find(name);
    return it == layers_[layer].stateIndex.end() ? -1 : it->second;
}

const AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->Name() == name) return c.get();
    return nullptr;
}
