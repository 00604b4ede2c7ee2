// Actor: the frame step (water, low quality, facing, movement, offset) and the
// physics step (swimming and buoyancy).
#include <cmath>

#include "actors/Actor.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "vehicles/Seat.h"
#include "vehicles/WaterLevel.h"
#include "weapons/Weapon.h"

namespace {
// The enabled cameras of this frame, looked up once per frame for every body.
const std::vector<Camera*>& FrameCameras() {
    static std::vector<Camera*> cameras;
    static int64_t frame = -1;
    static const Scene* scene = nullptr;
    if (frame != Time::frameCount || scene != Scene::Active()) {
        cameras = Camera::AllCameras();
        frame = Time::frameCount;
        scene = Scene::Active();
    }
    return cameras;
}

// Yaw of a rotation looking along `direction` with world up (pitch removed).
Quat FlatLook(const Vec3& direction) {
    Vec3 euler = math::EulerAngles(math::LookRotation(direction, math::UP)) * Actor::removePitchEuler;
    return math::Euler(euler);
}
}  // namespace

// ---- the frame -------------------------------------------------------------

void Actor::Update() {
    const float now = Time::time;
    // 1. Water, tested half a metre above the centre.
    inWater = WaterLevel::InWater(CenterPosition() + Vec3(0, WATER_TEST_HEIGHT, 0));
    // 2.
    if (dead) return;
    // 3. Soldiers never wade: water knocks them into the ragdoll, which swims.
    if (inWater && !fallenOver) {
        if (IsSeated()) LeaveSeat();
        FallOver();
    }
    // 4. The flinch dips the aiming IK.
    if (!hurtAction.TrueDone() && !fallenOver && ik) {
        float r = hurtAction.Ratio();
        ik->weight = r < 0.2f ? 1.0f - 2.5f * r : 0.5f + 0.625f * (r - 0.2f);
    }
    // 5.
    if (!getupAction.Done()) UpdateGetup();
    // 6. - 7. Full updates every frame, or on the low-quality grid at this body's phase.
    const bool wasLow = lqUpdate;
    lqUpdate = IsLowQuality();
    const bool full = !lqUpdate || now >= nextLqUpdateTime;
    if (full) FullUpdate(now);
    // Unseen or distant bodies hold their bones still (the animator's culling),
    // but for a few poses after a change of stance.
    if (Animator* a = animator.Get()) {
        a->SetVisible(!lqUpdate);
        if (lqUpdate && full && now < refreshPoseUntil_) a->PoseOnce();
    }
    // 8. - 9.
    if (Weapon* w = activeWeapon.Get()) {
        if (lqUpdate && !wasLow)
            w->Hide();
        else if (!lqUpdate && wasLow)
            w->Show();
        UpdateWeapon();
    }
    // 10. - 11.
    SetAnimatorBool(ids_.seated, IsSeated());
    balance = std::min(balance + BALANCE_GAIN_PER_SECOND * Time::deltaTime, MAX_BALANCE);
}

void Actor::FullUpdate(float now) {
    if (fallenOver) {
        UpdateRagdollStates();
    } else {
        UpdateFacing();
        if (!IsSeated()) UpdateMovement(now - lastUpdate);
        const int stance = (wasCrouching ? 100 : 0) +
                           static_cast<int>(std::lround((controller ? controller->Lean() : 0.0f) * 4.0f));
        if (stance != stance_) RefreshPoseSoon();
        stance_ = stance;
    }
    // The next point of the 0.2 s grid, shifted by this body's phase. An update
    // that falls exactly on a grid point moves on to the next one rather than
    // running again a frame later.
    nextLqUpdateTime = std::ceil(now / LQ_UPDATE_RATE + 1e-3f) * LQ_UPDATE_RATE + lqUpdatePhase;
    lastUpdate = now;
    ++fullUpdates_;
}

void Actor::RefreshPoseSoon() {
    refreshPoseUntil_ = Time::time + POSE_SETTLE_TIME;
}

bool Actor::IsLowQuality() {
    if (IsPlayer()) return false;
    if (nobodyWatches) return true;
    // The mesh in use: the ragdoll's while fallen over, else the living one.
    SkinnedMeshRenderer* r = fallenOver ? skinnedRendererRagdoll.Get() : skinnedRenderer.Get();
    math::Bounds bounds;
    int layer = object().Layer();
    if (r && !r->MeshName().empty()) {
        bounds = r->WorldBounds();
        layer = r->object().Layer();
    } else {
        bounds.center = Position() + Vec3(0, 0.9f, 0);
        bounds.size = Vec3(1.0f, 1.8f, 1.0f);
    }
    bool visible = false;
    for (Camera* camera : FrameCameras())
        if (camera->SeesLayer(layer) && camera->IsVisible(bounds)) {
            visible = true;
            break;
        }
    if (!visible) return true;
    Camera* main = Camera::main();
    if (!main || main->fieldOfView <= 0.0f) return true;
    return math::Distance(Position(), main->transform().Position()) > LQ_CAMERA_DISTANCE / main->fieldOfView;
}

void Actor::UpdateFacing() {
    ActorController* c = controller.Get();
    if (!c) return;
    const Vec3 f = c->FacingDirection();
    const bool aimed = math::SqrLength(f * removeY) > 1e-8f;
    // 2. The body keeps within 50° of the aim, turning only for the excess.
    if (!IsSeated() && aimed) {
        const Quat target = FlatLook(f);
        const Quat body = transform().Rotation();
        const float e = math::Angle(body, target);
        if (e > CLAMP_FACING_ANGLE) {
            Quat turned = math::RotateTowards(body, target, e - CLAMP_FACING_ANGLE);
            if (Rigidbody* rb = rigidbody.Get())
                rb->SetRotation(turned);
            else
                transform().SetRotation(turned);
        }
    }
    // 3. Aim point, with the aim's right-hand side unless driving.
    if (ActorIk* k = ik.Get()) {
        Vec3 point = transform().Position() + AIM_DISTANCE * f;
        if (!ControllingVehicle()) point += aimSideOffset * math::Normalized(math::Cross(math::UP, f));
        k->aimPoint = point;
    }
    // 4.
    SetAnimatorFloat(ids_.lean, c->Lean());
}

void Actor::UpdateMovement(float dt) {
    ActorController* c = controller.Get();
    if (!c || !c->OnGround()) return;
    // 2. - 3.
    const Vec3 v = c->Velocity();
    const Vec3 h = v * removeY;
    const float speed = math::Length(h);
    SetAnimatorBool(ids_.moving, speed > MOVING_SPEED);
    SetAnimatorBool(ids_.sprinting, c->IsSprinting());
    // 4. Crouching on layer 2; standing up waits for the brain's leave.
    bool crouched = wasCrouching;
    if (c->Crouch()) {
        if (!wasCrouching) {
            SetLayerWeight(CROUCH_ANIMATION_LAYER, 1.0f);
            c->StartCrouch();
        }
        crouched = true;
    } else if (wasCrouching) {
        if (c->EndCrouch()) {
            SetLayerWeight(CROUCH_ANIMATION_LAYER, 0.0f);
            crouched = false;
        }
    } else {
        crouched = false;
    }
    SetAnimatorBool(ids_.crouched, crouched);
    wasCrouching = crouched;
    // 5. The walk blend in the body's frame, and the turn toward the walk.
    const float blend = math::Clamp01(MOVEMENT_LERP_SPEED * dt);
    if (speed > MOVING_SPEED) {
        const Vec3 l = transform().InverseTransformDirection(h);
        const bool backwards = math::Dot(v, transform().Forward()) < 0.0f;
        const Vec2 target = backwards ? Vec2(-l.x, l.z) : Vec2(l.x, l.z);
        const Quat turnTarget = math::LookRotation(backwards ? -h : h);
        movement = math::Lerp(movement, target, blend);
        const Quat turned =
            math::Slerp(transform().Rotation(), turnTarget, math::Clamp01(TURN_MOVEMENT_FORWARD_SLERP * dt));
        if (Rigidbody* rb = rigidbody.Get())
            rb->MoveRotation(turned);
        else
            transform().SetRotation(turned);
    } else {
        // Standing: the blend settles on the idle at its origin.
        movement = math::Lerp(movement, Vec2(0.0f), blend);
    }
    SetAnimatorFloat(ids_.movementX, movement.x);
    SetAnimatorFloat(ids_.movementY, movement.y);
    // 6. - 7. Where the body goes, kept on the ground below it.
    Vec3 p = RootPosition() + v * dt;
    if (c->ProjectToGround()) {
        RaycastHit hit;
        bool ground =
            Physics::SphereCast(p + Vec3(0, PROJECT_TO_GROUND_THRESHOLD, 0), PROJECT_TO_GROUND_RADIUS,
                                math::DOWN, hit, PROJECT_TO_GROUND_CAST_DISTANCE, Layers::MASK_LEVEL);
        if (!ground || hit.distance > AUTO_MOVE_FALL_PROJECT_DISTANCE)
            FallOver();  // walked off an edge
        else
            p.y = hit.point.y;
    }
    // 8. - 9.
    if (autoMoveActor) MoveRoot(p);
    UpdateOffset(dt);
}

void Actor::UpdateOffset(float dt) {
    if (!transform().Parent()) return;
    transform().SetLocalPosition(
        math::MoveTowards(transform().LocalPosition(), parentOffset, OFFSET_RETURN_SPEED * dt));
}

// ---- the physics step: swimming and buoyancy --------------------------------

void Actor::FixedUpdate() {
    ActiveRaggy* r = ragdoll.Get();
    Object* physical = r ? r->ragdollObject.Get() : nullptr;
    if (!physical || !physical->ActiveInHierarchy()) return;
    Swim();
}

void Actor::Swim() {
    Rigidbody* hip = hipRigidbody.Get();
    Rigidbody* head = headRigidbody.Get();
    const Vec3 g = Physics::gravity();
    // A floating body settles where `inWater` (tested half a metre above its
    // centre) turns off, with its centre still under: the water's drag holds
    // for all of that, or a swimmer would speed up without end.
    const bool swimming = WaterLevel::InWater(CenterPosition());
    // 1. Buoyancy and water drag; dry bodies move freely.
    if (inWater) {
        if (hip) hip->AddForce(-3.0f * g, ForceMode::Acceleration);
        if (!dead && head) head->AddForce(-3.5f * g, ForceMode::Acceleration);
    }
    if (inWater || swimming) {
        if (hip) {
            hip->drag = 8.0f;
            hip->angularDrag = 8.0f;
        }
        if (!dead && head) {
            head->angularDrag = 3.0f;
            head->drag = 10.0f;
        }
    } else {
        for (Rigidbody* rb : {hip, head})
            if (rb) {
                rb->drag = 0.0f;
                rb->angularDrag = 0.05f;
            }
    }
    // 2. - 3. The living swim where their brain wants, pulled mostly by the head.
    if (dead || !swimming) return;
    const Vec3 s = controller ? controller->SwimInput() : Vec3(0.0f);
    if (hip) hip->AddForce(s * SWIM_SPEED * 0.2f - 2.0f * g, ForceMode::Acceleration);
    if (head) head->AddForce(s * SWIM_SPEED * 0.8f - 2.0f * g, ForceMode::Acceleration);
}
