#pragma once
// The physical ragdoll of a body beside its animated skeleton. Two trees hang
// under the body: the animated skeleton (`animatedObject`, posed by the
// animator, normally drawn) and the ragdoll (`ragdollObject`, inactive until
// the body falls): rigid bodies on layer 10 linked by configurable joints,
// plus the bones without a body of their own as children of the nearest body.
// Bones pair up by name.
//
// Ragdoll(velocity) swaps the animated skeleton for the ragdoll in the pose
// and at the speed of the moment; while in the Ragdoll state every joint keeps
// driving toward the pose the animator plays (the fall and lying clips), so a
// fall is an animated ragdoll, and after death a soft one (weak drives).
// Animate() starts the way back: one physics step later the body is placed
// where the ragdoll lies, facing along it, and the drawn ragdoll blends back
// to the animated pose over `interpolateDuration`, then StopRagdoll().
//
// Joint drive targets. A joint's physics frame is fixed when the ragdoll
// object becomes active (the joint is created then), in the pose copied from
// the animation; each bone's rotation relative to its connected bone at that
// moment is its start (`initialRotations`), and the drive target is the
// animated bone's relative rotation expressed against it in the joint frame.
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/ConfigurableJoint.h"

class Animator;
class Collider;
class MeshRenderer;
class Rigidbody;
enum class HumanBone : uint8_t;

class ActiveRaggy : public Component {
    FRONTLINE_COMPONENT(ActiveRaggy, Component)
public:
    enum class State { Animate = 0, Ragdoll = 1, PreInterpolate = 2, Interpolate = 3 };
    enum class SignedAxis { X = 0, XNegative = 1, Y = 2, YNegative = 3, Z = 4, ZNegative = 5 };

    struct Configuration {
        float limbScale = 1.0f;
        SignedAxis alongAxis = SignedAxis::XNegative;  // along the spine toward the head
        SignedAxis forwardAxis = SignedAxis::Z;        // out of the chest
        SignedAxis rightAxis = SignedAxis::Y;
        static void DeclareFields(FieldTable<Configuration>& f);
    };

    static constexpr float MAXIMUM_DRIVE_FORCE = 1e13f;
    static constexpr float MAX_PROJECTION_DISTANCE = 2.0f;  // m, ground ray when getting up
    static constexpr float HALFPOINT = 0.70710677f;         // cos 45°, the upright limit
    static constexpr float INITIAL_DRIVE_SPRING = 1000.0f;
    static constexpr float INITIAL_DRIVE_DAMPING = 3.0f;
    // A corpse at rest stops costing physics steps: once every part has been
    // slower than these for SETTLE_TIME its parts sleep (frozen where they lie)
    // until a hit, a push or a drive change wakes them. A body that keeps
    // moving slowly (sliding, twitching, nudged in a pile of bodies) freezes
    // after MAX_AWAKE_TIME of it anyway; one still falling faster than
    // FALLING_FREEZE_SPEED never does.
    // The angular limit lets a limb's solver jitter about its own axis (about
    // 1 rad/s that moves nothing) count as rest.
    static constexpr float SETTLE_SPEED = 0.25f;         // m/s
    static constexpr float SETTLE_ANGULAR_SPEED = 1.5f;  // rad/s
    static constexpr float SETTLE_TIME = 0.5f;           // s
    static constexpr float MAX_AWAKE_TIME = 3.0f;        // s
    static constexpr float FALLING_FREEZE_SPEED = 1.5f;  // m/s

    // Authored.
    Ref<Object> animatedObject;
    Ref<Object> ragdollObject;
    float interpolateDuration = 0.5f;  // s
    bool autoDisableColliders = true;  // the animated skeleton's colliders are off while ragdolled
    bool freezeWhenSettled = false;    // a corpse's ragdoll: sleeps at rest (cleared by StopRagdoll)
    Configuration configuration;

    // Set up when created.
    Ref<Animator> animator;
    std::vector<Ref<MeshRenderer>> animatedRenderers;
    std::vector<Ref<ConfigurableJoint>> joints;
    std::vector<Ref<Rigidbody>> rigidbodies;                         // the first is the main one (hips)
    std::vector<Ref<Object>> ragdollTransforms, animatedTransforms;  // same index = same bone
    std::vector<Ref<Collider>> animatedColliders;
    std::vector<Quat>
        initialRotations;  // per joint: rotation against its connected bone when it went physical
    std::vector<Vec3> interpolateSourcePosition;  // per bone, world, captured at each get-up
    std::vector<Quat> interpolateSourceRotation;
    State state = State::Animate;
    ConfigurableJoint::Drive jointDrive;
    float interpolateStartTime = 0;

    // ---- drives and states ----
    void SetDrive(float spring, float damping);
    void Ragdoll(const Vec3& velocity);  // nothing when already in the Ragdoll state
    void Animate();                      // only from the Ragdoll state
    void StopRagdoll();
    void InstantAnimate() { StopRagdoll(); }
    bool IsRagdoll() const { return state == State::Ragdoll; }
    // Every part of the ragdoll asleep (a frozen corpse).
    bool Frozen() const;

    // ---- where the body is ----
    Vec3 Velocity() const;  // the main rigid body's
    Rigidbody* MainRigidbody() const;
    // Ragdoll and PreInterpolate: the ragdoll's hips; otherwise the animated hips
    // (the body's own position when it has neither).
    Vec3 Position() const;

    // ---- bones ----
    Transform* HumanBoneTransform(HumanBone bone) const;          // the ragdoll's
    Transform* HumanBoneTransformAnimated(HumanBone bone) const;  // the animator's
    Transform* AnimatedToRagdoll(const Transform& node) const;
    Transform* RagdollToAnimated(const Transform& node) const;

    // ---- axes of the configuration ----
    static Vec3 TransformVector(SignedAxis axis, const Transform& node);
    static Vec3 WorldVector(SignedAxis axis);
    Vec3 Forward(const Transform& node) const { return TransformVector(configuration.forwardAxis, node); }
    Vec3 Along(const Transform& node) const { return TransformVector(configuration.alongAxis, node); }
    Vec3 Right(const Transform& node) const { return TransformVector(configuration.rightAxis, node); }
    Vec3 LocalForward() const { return WorldVector(configuration.forwardAxis); }
    Vec3 LocalAlong() const { return WorldVector(configuration.alongAxis); }
    Vec3 LocalRight() const { return WorldVector(configuration.rightAxis); }
    int AlongDirectionIndex() const;

    // ---- the lying body ----
    bool OnBack() const;         // the spine's forward axis points up
    bool Upright() const;        // spine to head within 45° of vertical
    Vec3 PlanarForward() const;  // horizontal facing of the lying (or standing) body
    const std::vector<Ref<MeshRenderer>>& AnimatedRenderers() const { return animatedRenderers; }

    static void DeclareFields(FieldTable<ActiveRaggy>& f);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void SetUp();
    void DriveJoints();
    void SettleCorpse();
    void Blend();
    void SetKinematic(bool kinematic);
    Routine PlaceAfterStep();
    Quat RelativeRotation(const Transform& bone, const Transform* parent) const;

    // Per joint: the animated bone it follows and the animated counterpart of its connected body.
    struct JointLink {
        Ref<Object> animatedBone, animatedParent;  // parent none: the ragdoll root's counterpart
        Ref<Object> ragdollParent;
    };
    std::vector<JointLink> links_;
    float restingSince_ = 0;  // s, game time the corpse's parts last moved
    float awakeSince_ = 0;    // s, game time the corpse last woke
    bool wasFrozen_ = false;
    int authoredCulling_ = -1;  // the animator's own culling mode, restored after a ragdoll
    bool setUp_ = false;
};

template <>
struct EnumNames<ActiveRaggy::SignedAxis> {
    static constexpr std::array<const char*, 6> names{"X", "XNegative", "Y", "YNegative", "Z", "ZNegative"};
};
