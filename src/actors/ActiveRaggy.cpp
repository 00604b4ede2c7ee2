/*
 * Switches a body between two parallel skeletons and carries the pose across at each switch. SetUp
 * pairs their nodes into index-matched lists that almost everything else loops over, so it has to
 * run before any other method is useful. The state field decides what LateUpdate does: in Ragdoll
 * it steers the joints toward the animation and may put a corpse to sleep, in Interpolate it
 * blends, and in the other two states it does nothing. Getting up runs from Animate through
 * PlaceAfterStep and Blend to StopRagdoll, and a new call to Ragdoll can interrupt it at any
 * point.
 */
#include "actors/ActiveRaggy.h"

#include "platform/animation/Animator.h"
#include "platform/animation/HumanBone.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace {
// Depth first, each node before its own children, with the root itself left out. Later loops write
// world poses in this order and rely on it.
void CollectBelow(Transform& root, std::vector<Transform*>& out) {
    for (Transform* child : root.Children()) {
        out.push_back(child);
        CollectBelow(*child, out);
    }
}

// The joint frame as a rotation: x along `axis`, y along the secondary axis
// made perpendicular, z their cross product.
Quat JointFrame(const Vec3& axis, const Vec3& secondary) {
    // With axis (1,0,0) and secondary (0,1,0), forward becomes (0,0,1) and up (0,1,0). The
    // secondary axis need not be perpendicular, because up is rebuilt from the other two.
    Vec3 right = math::Normalized(axis);
    Vec3 forward = math::Normalized(math::Cross(axis, secondary));
    // Parallel or zero axes have no cross product to build a frame from.
    if (forward == Vec3(0.0f)) return math::IDENTITY;
    Vec3 up = math::Normalized(math::Cross(forward, right));
    return math::LookRotation(forward, up);
}

// What the ground ray when getting up sees: everything but soldiers' own parts.
constexpr int GETUP_GROUND_MASK = Layers::MASK_DEFAULT & ~Layers::Mask(Layers::HITBOX) &
                                  ~Layers::Mask(Layers::RAGDOLL) & ~Layers::Mask(Layers::SEATED_HITBOX);
}  // namespace

void ActiveRaggy::Configuration::DeclareFields(FieldTable<Configuration>& f) {
    f.Add("limbScale", &Configuration::limbScale)
        .Add("alongAxis", &Configuration::alongAxis)
        .Add("forwardAxis", &Configuration::forwardAxis)
        .Add("rightAxis", &Configuration::rightAxis);
}

void ActiveRaggy::DeclareFields(FieldTable<ActiveRaggy>& f) {
    f.Add("animatedObject", &ActiveRaggy::animatedObject)
        .Add("ragdollObject", &ActiveRaggy::ragdollObject)
        .Add("interpolateDuration", &ActiveRaggy::interpolateDuration)
        .Add("autoDisableColliders", &ActiveRaggy::autoDisableColliders)
        .Add("configuration", &ActiveRaggy::configuration);
}

// ---- set-up ----------------------------------------------------------------

void ActiveRaggy::Awake() {
    SetUp();
}

void ActiveRaggy::SetUp() {
    // Awake and Ragdoll both call this, whichever comes first. The lists below are appended to, so
    // a second pass would enter every bone, joint and body twice.
    if (setUp_) return;
    setUp_ = true;
    Object* animated = animatedObject.Get();
    Object* physical = ragdollObject.Get();
    if (animated) {
        Animator* a = animated->GetComponent<Animator>();
        if (!a) {
            Log::Warning("No animator component found in Animated Object.");
        } else {
            a->Bind();  // the bones must exist before they are paired
            if (!a->IsHuman()) Log::Warning("Animator is not a humanoid!");
            animator = Ref<Animator>(a);
            // Kept as an int so that -1 can mean no animator was found; StopRagdoll then leaves
            // the culling mode alone.
            authoredCulling_ = static_cast<int>(a->cullingMode);
        }
        for (MeshRenderer* r : animated->GetComponentsInChildren<MeshRenderer>(true))
            animatedRenderers.emplace_back(r);
        for (Collider* c : animated->GetComponentsInChildren<Collider>(true))
            animatedColliders.emplace_back(c);
    }
    if (!physical) return;
    // Bones pair up by name; the ragdoll lists its nodes parents first.
    std::vector<Transform*> nodes;
    CollectBelow(physical->transform(), nodes);
    for (Transform* node : nodes) {
        Transform* twin = animated ? animated->transform().FindDescendant(node->object().name) : nullptr;
        // A node without a namesake goes into neither list, which keeps equal indices meaning
        // equal bones. Such a node is also invisible to HumanBoneTransform.
        if (!twin) continue;
        ragdollTransforms.emplace_back(&node->object());
        animatedTransforms.emplace_back(&twin->object());
    }
    for (Rigidbody* rb : physical->GetComponentsInChildren<Rigidbody>(true)) rigidbodies.emplace_back(rb);
    for (ConfigurableJoint* j : physical->GetComponentsInChildren<ConfigurableJoint>(true)) {
        joints.emplace_back(j);
        JointLink link;
        // RagdollToAnimated searches the pair lists, so the joints can be linked only after the
        // bones are paired.
        if (Transform* a = RagdollToAnimated(j->transform())) link.animatedBone = Ref<Object>(&a->object());
        if (Rigidbody* c = j->connectedBody.Get()) {
            link.ragdollParent = Ref<Object>(&c->object());
            if (Transform* a = RagdollToAnimated(c->transform()))
                link.animatedParent = Ref<Object>(&a->object());
        }
        // Pushed for every joint, even when some of its references stay empty, because links_,
        // joints and initialRotations share one index.
        links_.push_back(link);
    }
    initialRotations.assign(joints.size(), math::IDENTITY);
    jointDrive.maximumForce = MAXIMUM_DRIVE_FORCE;
    // Has to follow the gathering of the joints, since it writes the drive into each one in the
    // list.
    SetDrive(INITIAL_DRIVE_SPRING, INITIAL_DRIVE_DAMPING);
    physical->SetActive(false);
}

void ActiveRaggy::SetDrive(float spring, float damping) {
    // The values are remembered as well as applied: Ragdoll copies jointDrive into the joints
    // again, so a drive set while the body is still animated holds for the next fall.
    jointDrive.positionSpring = spring;
    jointDrive.positionDamper = damping;
    jointDrive.maximumForce = MAXIMUM_DRIVE_FORCE;
    for (const Ref<ConfigurableJoint>& j : joints)
        if (ConfigurableJoint* joint = j.Get()) joint->slerpDrive = jointDrive;
}

// ---- states ----------------------------------------------------------------

void ActiveRaggy::SetKinematic(bool kinematic) {
    for (const Ref<Rigidbody>& r : rigidbodies)
        if (Rigidbody* rb = r.Get()) rb->isKinematic = kinematic;
}

Quat ActiveRaggy::RelativeRotation(const Transform& bone, const Transform* parent) const {
    Quat base = parent ? parent->Rotation() : transform().Rotation();
    // The parent's rotation is taken out of the bone's: a parent turned 30° and a bone turned 50°
    // about the same axis give 20°. Without a parent the body's own transform is the base.
    return glm::normalize(glm::inverse(base) * bone.Rotation());
}

void ActiveRaggy::Ragdoll(const Vec3& velocity) {
    if (state == State::Ragdoll) return;
    SetUp();
    // Cancels a PlaceAfterStep still waiting from an interrupted get-up; it would otherwise move
    // the body and set Interpolate in the middle of the new fall.
    StopAllRoutines();
    if (autoDisableColliders)
        for (const Ref<Collider>& c : animatedColliders)
            if (Collider* collider = c.Get()) collider->SetEnabled(false);
    for (const Ref<MeshRenderer>& r : animatedRenderers)
        if (MeshRenderer* renderer = r.Get()) renderer->SetEnabled(false);
    // Animate leaves the bodies kinematic and StopRagdoll does not undo it, so this is what lets
    // them fall again.
    SetKinematic(false);
    Object* physical = ragdollObject.Get();
    if (physical) {
        physical->SetActive(true);
        // The ragdoll takes the animated pose of this moment, bone by bone (parents first).
        physical->transform().SetRotation(math::IDENTITY);
        // Moving a parent carries its children along, so a child must be written after its parent
        // to keep its own world pose.
        for (size_t i = 0; i < ragdollTransforms.size(); ++i) {
            Object* r = ragdollTransforms[i].Get();
            Object* a = animatedTransforms[i].Get();
            if (r && a)
                r->transform().SetPositionAndRotation(a->transform().Position(), a->transform().Rotation());
        }
    }
    // The joints are made now, in this pose: it is where their angles count from.
    for (size_t j = 0; j < joints.size(); ++j) {
        ConfigurableJoint* joint = joints[j].Get();
        if (!joint) continue;
        Object* parent = links_[j].ragdollParent.Get();
        // Read from the ragdoll after the pose copy above; taken earlier, it would describe the
        // pose of the previous fall.
        initialRotations[j] = RelativeRotation(joint->transform(), parent ? &parent->transform() : nullptr);
        joint->slerpDrive = jointDrive;
        joint->targetRotation = math::IDENTITY;
    }
    for (const Ref<Rigidbody>& r : rigidbodies)
        if (Rigidbody* rb = r.Get()) {
            // Every part starts at the same velocity with no spin, so the body sets off as one
            // piece and the joints are not pulled apart.
            rb->SetVelocity(velocity);
            rb->SetAngularVelocity(Vec3(0.0f));
        }
    state = State::Ragdoll;
    restingSince_ = awakeSince_ = Time::time;
    wasFrozen_ = false;
    // The drives follow the animated pose, so it must keep playing unseen.
    if (Animator* a = animator.Get()) a->cullingMode = Animator::CullingMode::AlwaysAnimate;
}

void ActiveRaggy::Animate() {
    if (state != State::Ragdoll) return;
    // LateUpdate ignores this state, so the drives stop, while Position still reports the
    // ragdoll's hips until the body has been moved.
    state = State::PreInterpolate;
    interpolateSourcePosition.resize(ragdollTransforms.size());
    interpolateSourceRotation.resize(ragdollTransforms.size());
    for (size_t i = 0; i < ragdollTransforms.size(); ++i)
        if (Object* r = ragdollTransforms[i].Get()) {
            // Saved in world space because PlaceAfterStep moves the body with the ragdoll hanging
            // under it. Blend starts from these values, not from the bones as they then stand.
            interpolateSourcePosition[i] = r->transform().Position();
            interpolateSourceRotation[i] = r->transform().Rotation();
        }
    SetKinematic(true);  // the drawn ragdoll now only blends
    StartRoutine(PlaceAfterStep());
}

Routine ActiveRaggy::PlaceAfterStep() {
    // Ragdoll and StopRagdoll both stop routines, so the code after this wait runs only if the
    // get-up is still on.
    co_await Wait::FixedStep();
    Vec3 hips = Position();
    for (size_t i = 0; i < ragdollTransforms.size(); ++i)
        if (Object* r = ragdollTransforms[i].Get(); r && r->name == HumanBoneName(HumanBone::Hips))
            hips = interpolateSourcePosition[i];
    Vec3 place = hips;
    RaycastHit hit;
    // With hips at height 1.0 over ground at 0.8 the body is placed at 0.8. If nothing lies within
    // the ray's length, it is placed at the hips themselves.
    if (Physics::Raycast(hips, math::DOWN, hit, MAX_PROJECTION_DISTANCE, GETUP_GROUND_MASK))
        place = hit.point;
    // Must be read before the body is turned below, since it comes from the ragdoll's spine, which
    // turns with the body.
    Vec3 facing = PlanarForward();
    Quat rotation = facing == Vec3(0.0f) ? transform().Rotation() : math::LookRotation(facing);
    transform().SetPositionAndRotation(place, rotation);
    // The blend's clock starts at the placement, so the wait for the physics step does not shorten
    // it.
    interpolateStartTime = Time::time;
    state = State::Interpolate;
}

void ActiveRaggy::StopRagdoll() {
    // This can be called in any state through InstantAnimate, so a placement still pending must
    // not run afterwards.
    StopAllRoutines();
    freezeWhenSettled = false;
    if (autoDisableColliders)
        for (const Ref<Collider>& c : animatedColliders)
            if (Collider* collider = c.Get()) collider->SetEnabled(true);
    for (const Ref<MeshRenderer>& r : animatedRenderers)
        if (MeshRenderer* renderer = r.Get()) renderer->SetEnabled(true);
    if (Object* physical = ragdollObject.Get()) physical->SetActive(false);
    state = State::Animate;
    if (Animator* a = animator.Get(); a && authoredCulling_ >= 0)
        a->cullingMode = static_cast<Animator::CullingMode>(authoredCulling_);
}

void ActiveRaggy::LateUpdate() {
    if (state == State::Ragdoll) {
        DriveJoints();
        if (freezeWhenSettled) SettleCorpse();
    } else if (state == State::Interpolate) {
        Blend();
    }
}

bool ActiveRaggy::Frozen() const {
    // A ragdoll without bodies never counts as frozen, and neither does one that is only blending.
    if (state != State::Ragdoll || rigidbodies.empty()) return false;
    for (const Ref<Rigidbody>& r : rigidbodies)
        if (Rigidbody* rb = r.Get(); rb && !rb->IsSleeping()) return false;
    return true;
}

// All parts sleep together: a ragdoll is one island, and Bullet wakes a whole
// island when any of its bodies is awake.
void ActiveRaggy::SettleCorpse() {
    const float now = Time::time;
    const bool frozen = Frozen();
    if (frozen) {
        wasFrozen_ = true;
        return;
    }
    if (wasFrozen_) {  // woken by a hit or a push: it may move again for a while
        wasFrozen_ = false;
        restingSince_ = awakeSince_ = now;
    }
    bool resting = true, falling = false;
    for (const Ref<Rigidbody>& r : rigidbodies)
        if (Rigidbody* rb = r.Get()) {
            const float v2 = math::SqrLength(rb->velocity());
            // Squares are compared to spare the roots: a part at 0.2 m/s gives 0.04 against 0.0625
            // and rests, while a spin of 2 rad/s gives 4 against 2.25 and does not. One restless
            // part keeps the whole body awake.
            if (v2 > SETTLE_SPEED * SETTLE_SPEED ||
                math::SqrLength(rb->angularVelocity()) > SETTLE_ANGULAR_SPEED * SETTLE_ANGULAR_SPEED)
                resting = false;
            if (v2 > FALLING_FREEZE_SPEED * FALLING_FREEZE_SPEED) falling = true;
        }
    // Pushed forward on every moving frame, so the difference below measures unbroken rest only.
    if (!resting) restingSince_ = now;
    const bool settled = now - restingSince_ >= SETTLE_TIME;
    // Falling delays this limit but does not restart it. A body awake for 3 s and creeping at 1
    // m/s freezes now; one at 2 m/s stays awake and freezes on the first frame its parts have all
    // slowed to 1.5 m/s or less.
    const bool tooLong = now - awakeSince_ >= MAX_AWAKE_TIME && !falling;
    if (!settled && !tooLong) return;
    for (const Ref<Rigidbody>& r : rigidbodies)
        if (Rigidbody* rb = r.Get()) rb->Sleep();
    // Lets a later frame that finds a part awake recognise a wake-up and restart both clocks.
    wasFrozen_ = true;
}

void ActiveRaggy::DriveJoints() {
    for (size_t j = 0; j < joints.size(); ++j) {
        ConfigurableJoint* joint = joints[j].Get();
        Object* bone = links_[j].animatedBone.Get();
        // A joint without an animated bone keeps the identity target set by Ragdoll, which holds
        // it toward its starting pose.
        if (!joint || !bone) continue;
        Object* parent = links_[j].animatedParent.Get();
        Quat target = RelativeRotation(bone->transform(), parent ? &parent->transform() : nullptr);
        Quat frame = JointFrame(joint->axis, joint->secondaryAxis);
        // While the animated bone still has its starting rotation, target and initial cancel and
        // the result is identity. If it started at 10° and is now at 40° about the same axis, the
        // product is a turn of -30°; the frame on either side re-expresses that turn in the
        // joint's axes.
        joint->targetRotation =
            glm::normalize(glm::inverse(frame) * glm::inverse(target) * initialRotations[j] * frame);
    }
}

void ActiveRaggy::Blend() {
    // At 0.2 s into a 0.5 s blend the weight is 0.4. A zero duration skips the division and
    // finishes at once.
    float a = interpolateDuration > 0.0f
                  ? math::Clamp01((Time::time - interpolateStartTime) / interpolateDuration)
                  : 1.0f;
    for (size_t i = 0; i < ragdollTransforms.size() && i < interpolateSourcePosition.size(); ++i) {
        Object* r = ragdollTransforms[i].Get();
        Object* an = animatedTransforms[i].Get();
        if (!r || !an) continue;
        // The end pose is read afresh each frame, so the blend follows an animation that keeps
        // moving.
        r->transform().SetPositionAndRotation(
            math::Lerp(interpolateSourcePosition[i], an->transform().Position(), a),
            math::Slerp(interpolateSourceRotation[i], an->transform().Rotation(), a));
    }
    // At full weight the ragdoll's bones coincide with the animated ones, so the swap causes no
    // jump.
    if (a >= 1.0f) StopRagdoll();
}

// ---- where the body is -----------------------------------------------------

Rigidbody* ActiveRaggy::MainRigidbody() const {
    return rigidbodies.empty() ? nullptr : rigidbodies.front().Get();
}

Vec3 ActiveRaggy::Velocity() const {
    Rigidbody* rb = MainRigidbody();
    return rb ? rb->velocity() : Vec3(0.0f);
}

Vec3 ActiveRaggy::Position() const {
    // PreInterpolate counts as lying because the body, and the animated hips with it, has not yet
    // been moved to where the ragdoll came down.
    bool lying = state == State::Ragdoll || state == State::PreInterpolate;
    Transform* hips =
        lying ? HumanBoneTransform(HumanBone::Hips) : HumanBoneTransformAnimated(HumanBone::Hips);
    return hips ? hips->Position() : transform().Position();
}

// ---- bones -----------------------------------------------------------------

Transform* ActiveRaggy::HumanBoneTransform(HumanBone bone) const {
    std::string_view name = HumanBoneName(bone);
    for (const Ref<Object>& r : ragdollTransforms)
        if (Object* o = r.Get(); o && o->name == name) return &o->transform();
    return nullptr;
}

Transform* ActiveRaggy::HumanBoneTransformAnimated(HumanBone bone) const {
    Animator* a = animator.Get();
    return a ? a->GetBoneTransform(bone) : nullptr;
}

Transform* ActiveRaggy::AnimatedToRagdoll(const Transform& node) const {
    for (size_t i = 0; i < animatedTransforms.size(); ++i)
        if (animatedTransforms[i].Get() == &node.object())
            if (Object* r = ragdollTransforms[i].Get()) return &r->transform();
    return nullptr;
}

Transform* ActiveRaggy::RagdollToAnimated(const Transform& node) const {
    for (size_t i = 0; i < ragdollTransforms.size(); ++i)
        if (ragdollTransforms[i].Get() == &node.object())
            if (Object* a = animatedTransforms[i].Get()) return &a->transform();
    return nullptr;
}

// ---- axes ------------------------------------------------------------------

Vec3 ActiveRaggy::WorldVector(SignedAxis axis) {
    switch (axis) {
        case SignedAxis::X:
            return math::RIGHT;
        case SignedAxis::XNegative:
            return math::LEFT;
        case SignedAxis::Y:
            return math::UP;
        case SignedAxis::YNegative:
            return math::DOWN;
        case SignedAxis::Z:
            return math::FORWARD;
        case SignedAxis::ZNegative:
            return math::BACK;
    }
    // Reached only by a value outside the enum, such as a bad cast.
    return math::FORWARD;
}

Vec3 ActiveRaggy::TransformVector(SignedAxis axis, const Transform& node) {
    return node.Rotation() * WorldVector(axis);
}

// Index of the vector component the spine runs along (0 x, 1 y, 2 z); the sign is dropped.
int ActiveRaggy::AlongDirectionIndex() const {
    switch (configuration.alongAxis) {
        case SignedAxis::Y:
        case SignedAxis::YNegative:
            return 1;
        case SignedAxis::Z:
        case SignedAxis::ZNegative:
            return 2;
        default:
            return 0;
    }
}

// ---- the lying body --------------------------------------------------------

bool ActiveRaggy::OnBack() const {
    Transform* spine = HumanBoneTransform(HumanBone::Spine);
    return spine && Forward(*spine).y > 0.0f;
}

bool ActiveRaggy::Upright() const {
    Transform* spine = HumanBoneTransform(HumanBone::Spine);
    Transform* head = HumanBoneTransform(HumanBone::Head);
    // With either bone missing the body counts as standing, so PlanarForward uses the chest axis,
    // not the spine's direction.
    if (!spine || !head) return true;
    // The y of a unit vector is the cosine of its angle from vertical: an offset of (0.3, 0.4, 0)
    // gives 0.8 and is upright, (0.4, 0.3, 0) gives 0.6 and is not.
    return math::Normalized(head->Position() - spine->Position()).y > HALFPOINT;
}

Vec3 ActiveRaggy::PlanarForward() const {
    Transform* spine = HumanBoneTransform(HumanBone::Spine);
    if (!spine) return math::Normalized(transform().Forward() * Vec3(1, 0, 1));
    Vec3 f;
    // The chest of a lying body points up or down and has little horizontal direction, so the
    // spine is used instead: toward the feet when on the back, toward the head when face down.
    if (Upright())
        f = Forward(*spine);
    else
        f = OnBack() ? -Along(*spine) : Along(*spine);
    // A direction that was purely vertical becomes zero here; PlaceAfterStep checks for that and
    // keeps the body's old rotation.
    f.y = 0.0f;
    return math::Normalized(f);
}
