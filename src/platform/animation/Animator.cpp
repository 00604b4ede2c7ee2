/*
 * Plays an animator controller's layered state machines on one object and writes the blended
 * result to its bones. Bind looks the controller up by name, matches the rig's bones to child
 * objects and fills the Runtime that the other methods share. Tick then advances each layer,
 * clears used triggers, fires clip events, blends the layers from the base upward, runs the IK
 * passes and writes the bones. Parameter setters only store a number, which the next Tick reads.
 * Events and IK callbacks run foreign code that may destroy this animator, so their results must
 * be checked before the Runtime is touched again.
 */
#include "platform/animation/Animator.h"

#include <set>

#include "platform/animation/AnimationRig.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorControllers.h"
#include "platform/animation/AnimatorIkPass.h"
#include "platform/animation/HumanoidSkeleton.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

// ---- runtime state ---------------------------------------------------------

namespace {
// One bit per parameter type, so a lookup can accept several types at once, as GetBool does for
// bools and triggers.
constexpr int TYPE_FLOAT = 1 << static_cast<int>(AnimatorParameterType::Float);
constexpr int TYPE_INT = 1 << static_cast<int>(AnimatorParameterType::Int);
constexpr int TYPE_BOOL = 1 << static_cast<int>(AnimatorParameterType::Bool);
constexpr int TYPE_TRIGGER = 1 << static_cast<int>(AnimatorParameterType::Trigger);
constexpr int MAX_EVENT_LOOPS = 4;  // events fired per state per update at most, for huge steps
// Where the eyes sit relative to the head joint (m, pose space).
const Vec3 EYE_OFFSET{0.0f, 0.09f, 0.09f};

// Playback of one layer. `state` is what plays, or the source of a cross-fade while `next` is 0 or
// more. Normalised times keep growing across loops: 2.25 is a quarter into the third loop.
struct LayerRun {
    int state = 0;
    float time = 0;  // normalised
    // True until time first moves, so that an event exactly at the start time is not missed.
    bool fresh = true;
    int next = -1;
    float nextTime = 0;
    bool nextFresh = true;
    float elapsed = 0, duration = 0;
    // When set, the fade starts from the frozen `snapshot` instead of from `state`, whose clock
    // then stands still.
    bool fromSnapshot = false;
    float snapshotCoverage = 0;
    float weight = 1;
    // Share of the layer's pose that clips supplied at the last evaluation, 0..1; empty states
    // supply none.
    float coverage = 0;
    float stateRate = 0, nextRate = 0;             // normalised time per second at speed 1
    std::vector<float> stateWeights, nextWeights;  // blend tree children
    Pose pose;
    Pose snapshot;
};

// Look-at request for one IK pass. A `clamp` of 0 allows turns up to 180 degrees, 1 allows none.
struct LookAt {
    Vec3 target{0};
    float weight = 0, body = 0, head = 1, eyes = 0, clamp = 0.5f;
};

}  // namespace

// Everything that exists only while playing; the authored settings stay on the Animator itself.
struct Animator::Runtime {
    const AnimatorController* controller = nullptr;
    const AnimationRig* rig = nullptr;
    bool bound = false;
    bool visible = true;
    bool poseRequested = false;  // pose at the next update even when culled
    // One number per controller parameter, whatever its type: bools and triggers are 0 or 1.
    std::vector<float> values;
    // Flags parallel to `values`: triggers that a transition consumed during the current Tick.
    std::vector<uint8_t> usedTriggers;
    std::vector<LayerRun> layers;
    std::vector<Ref<Object>> boneObjects;
    Pose pose;
    PoseAccumulator acc;
    LookAt lookAt;
    // Events passed in this Tick, pointing into the clips' own lists.
    std::vector<const AnimationEvent*> events;
    // Problems already logged, so a bad name used every frame gives one warning.
    mutable std::set<std::string, std::less<>> warned;
    uint64_t poseUpdates = 0;
};

// Created on first use, so visibility and look-at can be set before anything is bound.
Animator::Runtime& Animator::Rt() const {
    if (!rt_) rt_ = std::make_unique<Runtime>();
    return *rt_;
}

// Defined here because destroying the Runtime needs its complete type.
Animator::Animator() = default;
Animator::~Animator() = default;

// Copies the authored settings alone. The copy gets no Runtime, since the original's bone
// references point at another object's children.
Animator::Animator(const Animator& other)
    : Component(other),
      controller(other.controller),
      cullingMode(other.cullingMode),
      speed(other.speed),
      buildSkeleton(other.buildSkeleton) {}

void Animator::DeclareFields(FieldTable<Animator>& f) {
    f.Add("controller", &Animator::controller)
        .Add("cullingMode", &Animator::cullingMode)
        .Add("speed", &Animator::speed)
        .Add("buildSkeleton", &Animator::buildSkeleton);
}

void Animator::Warn(std::string_view kind, std::string_view name) const {
    Runtime& rt = Rt();
    std::string key = std::string(kind) + ":" + std::string(name);
    if (!rt.warned.insert(key).second) return;
    Log::Warning("Animator on \"", object().name, "\": ", kind, " \"", name, "\" does not exist");
}

// ---- binding ---------------------------------------------------------------

namespace {
// A tree's length is the weighted sum of its children: weights 0.25 and 0.75 over clips of 1.0 s
// and 0.6 s give 0.7 s. An empty state, or a tree not yet weighted, has length 0.
float StateLength(const AnimatorState& s, const std::vector<float>& weights) {
    if (s.clip) return s.clip->Duration();
    if (!s.tree) return 0.0f;
    float len = 0;
    const auto& children = s.tree->Children();
    for (size_t i = 0; i < children.size() && i < weights.size(); ++i)
        len += weights[i] * children[i].clip->Duration();
    return len;
}

bool StateLoops(const AnimatorState& s) {
    if (s.clip) return s.clip->Loop();
    return s.tree && s.tree->Loop();
}
}  // namespace

void Animator::Awake() {
    Bind();
}

void Animator::OnEnable() {
    if (Scene* scene = GetScene()) scene->System<AnimationSystem>().Add(*this);
}

void Animator::OnDisable() {
    if (Scene* scene = GetScene())
        if (auto* system = scene->FindSystem<AnimationSystem>()) system->Remove(*this);
}

bool Animator::IsBound() const {
    return rt_ && rt_->bound;
}

// Looks the bones up again, for instance after the child objects changed. Playback goes on where
// it was if the controller is still the same.
void Animator::Rebind() {
    if (rt_) rt_->bound = false;
    Bind();
}

bool Animator::SetController(std::string_view name) {
    // Checked before anything is changed, so an unknown name leaves the present controller
    // running.
    if (!AnimatorControllers::Find(name)) {
        Warn("controller", name);
        return false;
    }
    controller = std::string(name);
    Rebind();
    return true;
}

// Does nothing when already bound. An empty or unknown controller name fails before the bones or
// playback state are touched.
bool Animator::Bind() {
    Runtime& rt = Rt();
    if (rt.bound) return true;
    if (controller.empty()) return false;
    const AnimatorController* c = AnimatorControllers::Find(controller);
    if (!c) {
        Warn("controller", controller);
        return false;
    }
    const AnimationRig& rig = c->Rig();
    Transform& root = transform();
    // The first rig bone stands for the whole skeleton: if it is already there, none is built,
    // which avoids a second set.
    if (rig.IsHumanoid() && buildSkeleton && !root.FindDescendant(rig.Bone(0).name))
        HumanoidSkeleton::Build(object());

    // Bones: under their parent bone first, anywhere below the root otherwise.
    std::vector<Transform*> found(rig.BoneCount(), nullptr);
    rt.boneObjects.assign(rig.BoneCount(), Ref<Object>());
    for (int i = 0; i < rig.BoneCount(); ++i) {
        int p = rig.Bone(i).parent;
        // `found[p]` is filled only when the parent has a lower index than its child; a missing
        // parent leaves just the search below the root.
        Transform* under = p < 0 ? &root : found[p];
        Transform* t = under ? under->Find(rig.Bone(i).name) : nullptr;
        if (!t) t = root.FindDescendant(rig.Bone(i).name);
        found[i] = t;
        // An unmatched bone keeps an empty reference; Tick skips it and still poses the others.
        if (t)
            rt.boneObjects[i] = Ref<Object>(&t->object());
        else
            Warn("bone", rig.Bone(i).name);
    }

    // A new controller starts from its defaults; a rebind of the same keeps the state.
    if (rt.controller != c) {
        rt.controller = c;
        rt.rig = &rig;
        rt.values.resize(c->ParameterCount());
        for (int i = 0; i < c->ParameterCount(); ++i) rt.values[i] = c->Parameter(i).defaultValue;
        rt.usedTriggers.assign(c->ParameterCount(), 0);
        rt.layers.assign(c->LayerCount(), LayerRun());
        for (int l = 0; l < c->LayerCount(); ++l) {
            LayerRun& run = rt.layers[l];
            run.state = c->Layer(l).defaultState;
            run.weight = c->Layer(l).defaultWeight;
            // Both poses need the rig's size from the start, because a cross-fade can be
            // interrupted before the first evaluation and copies `pose` as it is.
            run.pose.SetBind(rig);
            run.snapshot.SetBind(rig);
        }
        rt.pose.SetBind(rig);
    }
    rt.bound = true;
    return true;
}

const AnimatorController* Animator::Controller() const {
    return rt_ ? rt_->controller : nullptr;
}

bool Animator::IsHuman() const {
    return rt_ && rt_->rig && rt_->rig->IsHumanoid();
}

Transform* Animator::GetBoneTransform(HumanBone bone) const {
    if (!IsHuman()) return nullptr;
    // The enum value serves directly as bone index, which relies on the humanoid rig listing its
    // bones in HumanBone order.
    Object* o = rt_->boneObjects[ToIndex(bone)].Get();
    return o ? &o->transform() : nullptr;
}

Transform* Animator::GetBoneTransform(std::string_view boneName) const {
    if (!rt_ || !rt_->rig) return nullptr;
    int i = rt_->rig->Find(boneName);
    if (i < 0) return nullptr;
    Object* o = rt_->boneObjects[i].Get();
    return o ? &o->transform() : nullptr;
}

// ---- parameters ------------------------------------------------------------

int Animator::ParameterOfType(std::string_view name, int typeMask) const {
    const Runtime& rt = Rt();
    int i = rt.controller ? rt.controller->FindParameter(name) : -1;
    if (i < 0) {
        Warn("parameter", name);
        return -1;
    }
    // The parameter exists but has another type: asking GetFloat for a bool warns and answers 0
    // instead of reinterpreting the value.
    if (!((1 << static_cast<int>(rt.controller->Parameter(i).type)) & typeMask)) {
        Warn("parameter of this type", name);
        return -1;
    }
    return i;
}

// The id is the parameter's index in the current controller. Look it up again after SetController,
// as the same index may then mean another parameter.
int Animator::ParameterId(std::string_view name) const {
    return ParameterOfType(name, TYPE_FLOAT | TYPE_INT | TYPE_BOOL | TYPE_TRIGGER);
}

bool Animator::HasParameter(std::string_view name) const {
    return rt_ && rt_->controller && rt_->controller->FindParameter(name) >= 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    // A failed lookup passes -1, which the id overload ignores; the other setters by name work the
    // same way.
    SetBool(ParameterOfType(name, TYPE_BOOL), value);
}
void Animator::SetInteger(std::string_view name, int value) {
    SetInteger(ParameterOfType(name, TYPE_INT), value);
}
void Animator::SetFloat(std::string_view name, float value) {
    SetFloat(ParameterOfType(name, TYPE_FLOAT), value);
}
void Animator::SetTrigger(std::string_view name) {
    SetTrigger(ParameterOfType(name, TYPE_TRIGGER));
}
void Animator::ResetTrigger(std::string_view name) {
    int i = ParameterOfType(name, TYPE_TRIGGER);
    // The lookup above created the Runtime, so `rt_` cannot be null here.
    if (i >= 0) rt_->values[i] = 0;
}
bool Animator::GetBool(std::string_view name) const {
    int i = ParameterOfType(name, TYPE_BOOL | TYPE_TRIGGER);
    return i >= 0 && rt_->values[i] != 0;
}
int Animator::GetInteger(std::string_view name) const {
    int i = ParameterOfType(name, TYPE_INT);
    return i >= 0 ? static_cast<int>(rt_->values[i]) : 0;
}
float Animator::GetFloat(std::string_view name) const {
    int i = ParameterOfType(name, TYPE_FLOAT);
    return i >= 0 ? rt_->values[i] : 0.0f;
}

void Animator::SetBool(int id, bool value) {
    // Only the range is checked, not the type: the id overloads trust the caller to use an id of
    // the right kind.
    if (id >= 0 && rt_ && id < static_cast<int>(rt_->values.size())) rt_->values[id] = value ? 1.0f : 0.0f;
}
void Animator::SetInteger(int id, int value) {
    // Integers are held as floats and are exact up to 16777216 in magnitude.
    if (id >= 0 && rt_ && id < static_cast<int>(rt_->values.size()))
        rt_->values[id] = static_cast<float>(value);
}
void Animator::SetFloat(int id, float value) {
    if (id >= 0 && rt_ && id < static_cast<int>(rt_->values.size())) rt_->values[id] = value;
}
void Animator::SetTrigger(int id) {
    // The value stays 1 until a transition uses it or ResetTrigger clears it, however many updates
    // that takes.
    SetBool(id, true);
}

// ---- layers and states -------------------------------------------------------

int Animator::LayerCount() const {
    return rt_ && rt_->controller ? rt_->controller->LayerCount() : 0;
}

int Animator::GetLayerIndex(std::string_view name) const {
    return rt_ && rt_->controller ? rt_->controller->FindLayer(name) : -1;
}

std::string_view Animator::GetLayerName(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    return rt_->controller->Layer(layer).name;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= LayerCount()) {
        Warn("layer", std::to_string(layer));
        return 0.0f;
    }
    // The base layer counts as full weight whatever its default says, and EvaluateLayer never
    // scales it.
    return layer == 0 ? 1.0f : rt_->layers[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= LayerCount()) {
        Warn("layer", std::to_string(layer));
        return;
    }
    // Setting the weight of layer 0 is ignored without a warning.
    if (layer > 0) rt_->layers[layer].weight = math::Clamp01(weight);
}

namespace {
AnimatorStateInfo Info(const AnimatorLayer& layer, int state, float time, const std::vector<float>& weights) {
    AnimatorStateInfo info;
    if (state < 0 || state >= static_cast<int>(layer.states.size())) return info;
    const AnimatorState& s = layer.states[state];
    info.name = s.name;
    info.tag = s.tag;
    info.normalizedTime = time;
    info.length = StateLength(s, weights);
    info.speed = s.speed;
    info.loop = StateLoops(s);
    return info;
}
}  // namespace

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    const LayerRun& run = rt_->layers[layer];
    // During a cross-fade this describes the source; GetNextStateInfo gives the target.
    return Info(rt_->controller->Layer(layer), run.state, run.time, run.stateWeights);
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    const LayerRun& run = rt_->layers[layer];
    if (run.next < 0) return {};
    return Info(rt_->controller->Layer(layer), run.next, run.nextTime, run.nextWeights);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && rt_->layers[layer].next >= 0;
}

namespace {
// Starts a cross-fade on a layer; an interrupted cross-fade freezes into the source.
void StartTransition(LayerRun& run, int to, float duration, float offset) {
    // No duration means a cut: the new state replaces the source at once and a running fade is
    // dropped.
    if (duration <= 0.0f) {
        run.state = to;
        run.time = offset;
        run.fresh = true;
        run.next = -1;
        run.fromSnapshot = false;
        return;
    }
    // Interrupting A to B with C freezes the last blend of A and B as the source, so the body does
    // not jump. `state` becomes B, which is then what the current state info reports, and `next`
    // becomes C.
    if (run.next >= 0) {
        run.snapshot = run.pose;
        run.snapshotCoverage = run.coverage;
        run.fromSnapshot = true;
        run.state = run.next;
        run.time = run.nextTime;
    }
    run.next = to;
    run.nextTime = offset;
    run.nextFresh = true;
    run.elapsed = 0;
    run.duration = duration;
}
}  // namespace

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    // A fade of zero length takes the cut in StartTransition.
    CrossFade(state, 0.0f, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float seconds, int layer, float normalizedTime) {
    if (!rt_ || !rt_->controller) return;
    const AnimatorController& c = *rt_->controller;
    // A negative layer searches all layers from the base up, and the first one that has the state
    // plays it.
    int first = layer < 0 ? 0 : layer, last = layer < 0 ? c.LayerCount() - 1 : layer;
    for (int l = first; l <= last && l < c.LayerCount(); ++l) {
        int s = c.FindState(l, state);
        if (s < 0) continue;
        StartTransition(rt_->layers[l], s, seconds, normalizedTime);
        return;
    }
    // Reached for an unknown state as well as for a layer index beyond the last.
    Warn("state", state);
}

void Animator::SetVisible(bool visible) {
    Rt().visible = visible;
}
void Animator::PoseOnce() {
    // Tick clears the request, so it buys one pose for an unseen animator.
    Rt().poseRequested = true;
}
bool Animator::Visible() const {
    // Without a Runtime the answer matches the Runtime's own default.
    return !rt_ || rt_->visible;
}

void Animator::SetLookAtPosition(const Vec3& worldPosition) {
    Rt().lookAt.target = worldPosition;
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    // RunIkPasses sets the weight to 0 before each IK layer, so this has to be called from
    // OnAnimatorIK every time; a weight set elsewhere is lost.
    LookAt& l = Rt().lookAt;
    l.weight = math::Clamp01(weight);
    l.body = math::Clamp01(bodyWeight);
    l.head = math::Clamp01(headWeight);
    l.eyes = math::Clamp01(eyesWeight);
    l.clamp = math::Clamp01(clampWeight);
}

uint64_t Animator::PoseUpdates() const {
    // Updates that skip posing, such as culled ones, are not counted.
    return rt_ ? rt_->poseUpdates : 0;
}

// ---- the update ----------------------------------------------------------------

namespace {
bool Holds(const AnimatorCondition& c, const std::vector<float>& values) {
    // Reads the stored number without looking at the parameter's type; the mode alone decides how
    // it is compared.
    float v = values[c.index];
    switch (c.mode) {
        case ConditionMode::If:
            return v != 0.0f;
        case ConditionMode::IfNot:
            return v == 0.0f;
        case ConditionMode::Greater:
            return v > c.threshold;
        case ConditionMode::Less:
            return v < c.threshold;
        case ConditionMode::Equals:
            // Both sides are rounded since integers are stored as floats.
            return std::lround(v) == std::lround(c.threshold);
        case ConditionMode::NotEqual:
            return std::lround(v) != std::lround(c.threshold);
    }
    return false;
}

// A clip that plays once is past its exit time from then on; a looping one
// passes exit + k once per loop, within (prev, now].
bool PassedExitTime(float prev, float now, float exit, bool loop) {
    // An exit time of 1 or more is a plain threshold even on a loop: 1.5 means one and a half
    // loops, then passed for good. Below 1 it recurs: with exit 0.75, prev 1.7 and now 1.8, the
    // next crossing is 0.75 + 0 + 1 = 1.75, so it was passed.
    if (!loop || exit >= 1.0f) return now >= exit;
    // The first exit + k after prev.
    return now > prev && now >= exit + std::floor(prev - exit) + 1.0f;
}

void TreeWeights(const AnimatorState& s, const std::vector<float>& values, std::vector<float>& weights,
                 float& playback) {
    // A single clip plays at factor 1 and leaves `weights` alone; a tree fills them and returns
    // its own factor.
    playback = 1.0f;
    if (!s.tree) return;
    // An axis without a parameter reads as 0.
    Vec2 v(s.treeX >= 0 ? values[s.treeX] : 0.0f, s.treeY >= 0 ? values[s.treeY] : 0.0f);
    playback = s.tree->Weights(v, weights);
}

// Normalised time per second of game time, and the tree weights at the current parameters.
float Rate(const AnimatorState& s, const std::vector<float>& values, std::vector<float>& weights) {
    float playback;
    TreeWeights(s, values, weights, playback);
    // The length depends on the weights, so these must be computed first. A 2 s clip at speed 1
    // gives 0.5 per second; a state without length gives 0 and its time stands still.
    float len = StateLength(s, weights);
    return len > 1e-6f ? s.speed * playback / len : 0.0f;
}

// Gathers events in (prev, now], including prev itself on a fresh start, so that consecutive
// updates neither repeat nor skip one.
void CollectEvents(const AnimatorState& s, const std::vector<float>& weights, float prev, float now,
                   bool fresh, std::vector<const AnimationEvent*>& out) {
    const AnimationClip* clip = s.clip;
    if (s.tree) {
        // In a tree only the heaviest child's events count, otherwise each blended clip would
        // report the same moment. Of equal weights the first wins.
        float best = 0.0f;
        for (size_t i = 0; i < weights.size(); ++i)
            if (weights[i] > best) {
                best = weights[i];
                clip = s.tree->Children()[i].clip;
            }
    }
    // Time running backwards, as with a negative state speed, fires nothing.
    if (!clip || clip->Events().empty() || now < prev) return;
    auto passed = [&](float x) { return (x > prev || (fresh && x >= prev)) && x <= now; };
    for (const AnimationEvent& e : clip->Events()) {
        if (!clip->Loop()) {
            if (passed(e.normalizedTime)) out.push_back(&e);
            continue;
        }
        // Visits each loop the step touched. For an event at 0.5 with prev 1.4 and now 2.6, it
        // tries 1.5 and 2.5, both passed, and stops at 3.5.
        float k = std::floor(prev);
        for (int n = 0; n < MAX_EVENT_LOOPS && k + e.normalizedTime <= now; ++n, k += 1.0f)
            if (passed(k + e.normalizedTime)) out.push_back(&e);
    }
}
}  // namespace

void Animator::Tick(float deltaTime) {
    if (!rt_ || !rt_->bound || !rt_->controller) return;
    Runtime& rt = *rt_;
    // Out of sight and allowed to save work, unless PoseOnce asked for this update.
    const bool culled = !rt.visible && cullingMode != CullingMode::AlwaysAnimate && !rt.poseRequested;
    rt.poseRequested = false;
    // CullCompletely freezes time as well. Otherwise a culled animator still steps its states and
    // fires events, and only the posing is left out.
    if (culled && cullingMode == CullingMode::CullCompletely) return;
    const AnimatorController& c = *rt.controller;
    // A negative speed holds time still rather than reversing it.
    const float dt = std::max(0.0f, deltaTime * speed);

    // 1. State machines, then the triggers they used, then clip events.
    rt.events.clear();
    for (int l = 0; l < c.LayerCount(); ++l) StepLayer(l, dt);
    // Cleared only after all layers have stepped, so one trigger can start a transition on several
    // layers.
    for (size_t i = 0; i < rt.usedTriggers.size(); ++i)
        if (rt.usedTriggers[i]) {
            rt.values[i] = 0.0f;
            rt.usedTriggers[i] = 0;
        }
    // False means an event's operation destroyed or disabled this animator. `rt` may then dangle,
    // so leave without using it.
    if (!rt.events.empty() && !FireEvents()) return;
    if (culled) return;

    // 2. Pose: the base layer, then each override layer over it.
    for (int l = 0; l < c.LayerCount(); ++l) EvaluateLayer(l);
    // 3. IK.
    if (!RunIkPasses()) return;
    // 4. Write.
    const AnimationRig& rig = *rt.rig;
    // Poses are in the rig's pose space; the bone objects have their own axes, hence the
    // conversion.
    for (int b = 0; b < rig.BoneCount(); ++b)
        if (Object* o = rt.boneObjects[b].Get())
            o->transform().SetLocalPositionAndRotation(rig.ToLocalPosition(b, rt.pose.positions[b]),
                                                       rig.ToLocalRotation(b, rt.pose.rotations[b]));
    ++rt.poseUpdates;
}

// Advances one layer in a fixed order: move the clocks, finish a fade that is due, then start at
// most one transition. EvaluateLayer later reads the resulting times and weights.
void Animator::StepLayer(int l, float dt) {
    Runtime& rt = *rt_;
    const AnimatorController& c = *rt.controller;
    const AnimatorLayer& layer = c.Layer(l);
    LayerRun& run = rt.layers[l];

    // Times move on (a frozen cross-fade source stays put).
    const float prev = run.time;
    if (!run.fromSnapshot) {
        const AnimatorState& cur = layer.states[run.state];
        // Recomputed on every step because a tree's weights and length follow the parameters.
        run.stateRate = Rate(cur, rt.values, run.stateWeights);
        run.time += dt * run.stateRate;
        // A step of zero time keeps `fresh`, so an event at the start is still fired once time
        // moves.
        if (dt > 0.0f) {
            CollectEvents(cur, run.stateWeights, prev, run.time, run.fresh, rt.events);
            run.fresh = false;
        }
    }
    bool justArrived = false;
    if (run.next >= 0) {
        const AnimatorState& nxt = layer.states[run.next];
        float prevNext = run.nextTime;
        run.nextRate = Rate(nxt, rt.values, run.nextWeights);
        run.nextTime += dt * run.nextRate;
        if (dt > 0.0f) {
            CollectEvents(nxt, run.nextWeights, prevNext, run.nextTime, run.nextFresh, rt.events);
            run.nextFresh = false;
        }
        run.elapsed += dt;
        // The target takes over with its time and weights, so the motion continues instead of
        // restarting. The swap matters: EvaluateLayer reads `stateWeights` in this same Tick.
        if (run.elapsed >= run.duration) {
            run.state = run.next;
            run.time = run.nextTime;
            run.fresh = false;
            run.stateWeights.swap(run.nextWeights);
            run.next = -1;
            run.fromSnapshot = false;
            justArrived = true;
        }
    }

    // Any-state transitions first, then the current state's own (not in the
    // update that finished a cross-fade: its exit times count from the next).
    const AnimatorState& showing = layer.states[run.state];
    // Fires the transition and returns true only if its target, all its conditions and its exit
    // time allow it. List order is priority, since callers stop at the first success.
    auto tryFire = [&](int index) {
        const AnimatorTransition& t = layer.transitions[index];
        // During a fade the layer counts as being in the state it is heading for. Without this
        // test, a condition that stays true would restart the same fade on every update.
        int target = run.next >= 0 ? run.next : run.state;
        if (t.to == target && !t.canTransitionToSelf) return false;
        for (const AnimatorCondition& cond : t.conditions)
            if (!Holds(cond, rt.values)) return false;
        // A frozen source has no moving clock, so no exit time can be reached during such a fade.
        if (t.hasExitTime &&
            (run.fromSnapshot || !PassedExitTime(prev, run.time, t.exitTime, StateLoops(showing))))
            return false;
        // Triggers are marked only once everything else has passed; a refused transition leaves
        // them set for a later update.
        for (const AnimatorCondition& cond : t.conditions)
            if (c.Parameter(cond.index).type == AnimatorParameterType::Trigger)
                rt.usedTriggers[cond.index] = 1;
        StartTransition(run, t.to, t.duration, t.offset);
        // The new state is evaluated in this Tick, before its first Rate call, so its tree weights
        // must be computed now or stale ones would be blended.
        float playback;
        if (run.next >= 0)
            TreeWeights(layer.states[run.next], rt.values, run.nextWeights, playback);
        else
            TreeWeights(layer.states[run.state], rt.values, run.stateWeights, playback);
        return true;
    };
    // These may interrupt a running fade, whereas the state's own transitions wait until it has
    // ended.
    for (int index : layer.anyStateTransitions)
        if (tryFire(index)) return;
    if (run.next < 0 && !justArrived)
        for (int index : showing.transitions)
            if (tryFire(index)) return;
}

// Calls each event's operation on every component that has one of that name. Returns false when
// the animator is gone or no longer active.
bool Animator::FireEvents() {
    Runtime& rt = *rt_;
    Ref<Animator> self(this);
    std::vector<const AnimationEvent*> events;
    // Moved into a local list, because an operation that destroys the animator takes the Runtime's
    // list with it.
    events.swap(rt.events);
    for (const AnimationEvent* e : events) {
        bool handled = false;
        // The size is read again on each pass, as an operation may add or remove components.
        for (size_t i = 0; i < object().Components().size(); ++i) {
            Component* comp = object().Components()[i].get();
            if (const auto* op = comp->Type().FindOperation(e->operation)) {
                op->call(comp);
                handled = true;
                // Tested right after the call, before `object()` or any member is used again.
                if (!self) return false;
            }
        }
        if (!handled) Warn("event operation", e->operation);
    }
    return IsActiveAndEnabled();
}

// Blends what the layer plays into its own pose, then lays that over `rt.pose`. Layers must run in
// rising order, since each one builds on the result of those below.
void Animator::EvaluateLayer(int l) {
    Runtime& rt = *rt_;
    const AnimatorLayer& layer = rt.controller->Layer(l);
    const AnimationRig& rig = *rt.rig;
    LayerRun& run = rt.layers[l];
    // A skipped layer also loses its coverage, so a fade interrupted now will not blend in an
    // outdated pose.
    if (l > 0 && run.weight <= 0.0f) {
        run.coverage = 0.0f;
        return;
    }
    rt.acc.Reset(rig.BoneCount(), &layer.mask);
    // A tree's children share one normalised time and so stay in phase: at 0.5, clips of 1.0 s and
    // 0.6 s are read at 0.5 s and 0.3 s.
    auto addState = [&](int index, float time, const std::vector<float>& weights, float w) {
        const AnimatorState& s = layer.states[index];
        if (s.clip) {
            s.clip->Accumulate(time * s.clip->Duration(), w, rt.acc);
        } else if (s.tree) {
            const auto& children = s.tree->Children();
            for (size_t i = 0; i < children.size() && i < weights.size(); ++i)
                if (weights[i] > 0.0f)
                    children[i].clip->Accumulate(time * children[i].clip->Duration(), w * weights[i], rt.acc);
        }
    };
    if (run.next < 0) {
        addState(run.state, run.time, run.stateWeights, 1.0f);
    } else {
        // The fade is linear: 0.1 s into 0.4 s gives 0.25, so the source keeps 0.75.
        float t = math::Clamp01(run.duration > 0.0f ? run.elapsed / run.duration : 1.0f);
        if (run.fromSnapshot) {
            // The snapshot counts only for what it covered: 0.5 coverage at t = 0.25 adds 0.375.
            if (run.snapshotCoverage > 0.0f) rt.acc.AddPose(run.snapshot, (1.0f - t) * run.snapshotCoverage);
        } else {
            addState(run.state, run.time, run.stateWeights, 1.0f - t);
        }
        addState(run.next, run.nextTime, run.nextWeights, t);
    }
    // Empty states cover less than all of it; what they leave shows the layers below.
    run.coverage = math::Clamp01(rt.acc.Total());
    // Kept per layer, since StartTransition may need it as the next snapshot.
    rt.acc.Resolve(run.pose);
    if (l > 0) {
        // A layer at weight 0.5 with 0.8 coverage replaces 0.4 of the pose below on its masked
        // bones.
        BlendPose(rt.pose, run.pose, run.weight * run.coverage, &layer.mask);
    } else if (run.coverage >= 0.9999f) {
        // Practically full coverage is copied directly; the margin absorbs rounding in the summed
        // weights.
        rt.pose.rotations = run.pose.rotations;
        rt.pose.positions = run.pose.positions;
    } else {
        // Nothing lies below the base layer, so the bind pose fills whatever its states leave
        // open.
        rt.pose.SetBind(rig);
        BlendPose(rt.pose, run.pose, run.coverage, nullptr);
    }
}

bool Animator::RunIkPasses() {
    Runtime& rt = *rt_;
    const AnimatorController& c = *rt.controller;
    Ref<Animator> self(this);
    for (int l = 0; l < c.LayerCount(); ++l) {
        if (!c.Layer(l).ikPass) continue;
        // Each IK layer starts without a look-at, so a component that stops asking for one
        // releases the head.
        rt.lookAt.weight = 0.0f;
        for (size_t i = 0; i < object().Components().size(); ++i)
            if (auto* pass = dynamic_cast<AnimatorIkPass*>(object().Components()[i].get())) {
                // The callback may destroy the animator; false then tells Tick to stop before it
                // writes the bones.
                pass->OnAnimatorIK(*this, l);
                if (!self) return false;
            }
        ApplyLookAt();
    }
    return true;
}

// ---- look-at -----------------------------------------------------------------

void Animator::ApplyLookAt() {
    Runtime& rt = *rt_;
    const LookAt& look = rt.lookAt;
    // A clamp of 1 would leave a turning range of zero degrees.
    if (look.weight <= 0.0f || !rt.rig->IsHumanoid() || look.clamp >= 1.0f) return;
    using B = HumanBone;
    // Ordered from parent to child: `forward` and `turn` treat each entry's rotation as relative
    // to the entry before it.
    const B chain[] = {B::Hips, B::Spine, B::Chest, B::Neck, B::Head};
    Pose& pose = rt.pose;
    // Into the root's space, where the pose is computed, so the result does not depend on where
    // the object stands.
    const Vec3 target = transform().InverseTransformPoint(look.target);

    // Root-space rotations and positions along the chain, from the pose.
    Quat world[5];
    Vec3 pos[5];
    auto forward = [&]() {
        for (int i = 0; i < 5; ++i) {
            int b = ToIndex(chain[i]);
            if (i == 0) {
                world[i] = pose.rotations[b];
                pos[i] = pose.positions[b];
            } else {
                world[i] = world[i - 1] * pose.rotations[b];
                pos[i] = pos[i - 1] + world[i - 1] * pose.positions[b];
            }
        }
    };
    // Turns chain bone i by `degrees` about the root-space `axis`.
    auto turn = [&](int i, const Vec3& axis, float degrees) {
        Quat q = math::AngleAxis(degrees, axis);
        int b = ToIndex(chain[i]);
        // Converts the root-space turn into the parent's axes before applying it. Needs i of at
        // least 1, and `world` keeps its old values until `forward` runs again.
        pose.rotations[b] = glm::normalize(glm::inverse(world[i - 1]) * q * world[i - 1] * pose.rotations[b]);
    };
    // Angle (degrees) and axis from the eyes' forward to the target.
    auto error = [&](Vec3& axis) {
        Vec3 eyes = pos[4] + world[4] * EYE_OFFSET;
        Vec3 to = math::Normalized(target - eyes);
        Vec3 fwd = world[4] * math::FORWARD;
        axis = math::Normalized(glm::cross(fwd, to));
        // Facing the target exactly, or exactly away from it, gives no axis to turn about, so no
        // turn is made.
        if (axis == Vec3(0)) return 0.0f;
        return math::Angle(fwd, to);
    };

    // A clamp of 0.5 allows 90 degrees.
    const float maxAngle = (1.0f - look.clamp) * 180.0f;
    forward();
    Vec3 axis;
    // `error` also fills `axis`, which the turns below use.
    float angle = std::min(error(axis), maxAngle);
    float bodyTurn = look.weight * look.body * angle;
    if (bodyTurn > 0.0f) {
        // With weight 1, body 0.3 and an angle of 60, the body turns 18 degrees: 7.2 in the spine
        // and 10.8 in the chest. Both turns use the same axis and the same old `world`, so they
        // add up to the full amount at the chest.
        turn(1, axis, 0.4f * bodyTurn);
        turn(2, axis, 0.6f * bodyTurn);
        // The body turn moved the eyes, so the positions are refreshed before the remaining angle
        // is measured.
        forward();
    }
    // The head may use only what the body left of the limit: 90 minus 18 leaves 72 degrees.
    float rest = std::min(error(axis), std::max(0.0f, maxAngle - bodyTurn));
    float headTurn = look.weight * look.head * rest;
    if (headTurn > 0.0f) {
        // The neck takes 0.4 and the head 0.6, which together turn the eyes by `headTurn`. `world`
        // is not refreshed, as nothing reads it afterwards.
        turn(3, axis, 0.4f * headTurn);
        turn(4, axis, 0.6f * headTurn);
    }
}
