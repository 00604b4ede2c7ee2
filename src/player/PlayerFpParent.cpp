/*
 * Animates the first-person view in two passes over shared state: the springs, the lean, the aim
 * flag and the two timed actions. Recoil, snap, kick and shake calls only store impulses or start
 * actions; Update and LateUpdate turn them into poses. Awake finds the nodes by their place in the
 * hierarchy, and Start records the rest pose that every later offset is added to.
 */
#include "player/PlayerFpParent.h"

#include <cmath>

#include "actors/Actor.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "player/FirstPersonMotor.h"
#include "player/FpsActorController.h"
#include "ui/OptionsUi.h"
#include "vehicles/Seat.h"
#include "weapons/Weapon.h"

namespace {
// An angle in degrees wrapped into (-180, 180].
float Wrap(float degrees) {
    // A turn from 359 to 1 degree gives -358, which comes out as 2 and not as almost a full turn
    // back.
    float a = math::Repeat(degrees + 180.0f, 360.0f) - 180.0f;
    return a <= -180.0f ? a + 360.0f : a;
}
}  // namespace

void PlayerFpParent::DeclareFields(FieldTable<PlayerFpParent>& f) {
    f.Add("fpCamera", &PlayerFpParent::fpCamera)
        .Add("weaponCamera", &PlayerFpParent::weaponCamera)
        .Add("fovSpeed", &PlayerFpParent::fovSpeed);
}

// ---- creation --------------------------------------------------------------

void PlayerFpParent::Awake() {
    instance = this;
    if (Camera* c = fpCamera.Get()) {
        c->fieldOfView = CAMERA_HIP_FOV;
        if (Transform* p = c->transform().Parent()) fpCameraParent = Ref<Object>(p->object());
    }
    if (Transform* p = transform().Parent()) movementProbe = Ref<Object>(p->object());
    const Vec3 maxPosition(MAX_POSITION_OFFSET), maxRotation(MAX_ROTATION_OFFSET);
    // The springs clamp each axis on its own, so the limits form a box and a diagonal offset can
    // be longer than the maximum.
    positionSpring =
        Spring(POSITION_SPRING, POSITION_DRAG, -maxPosition, maxPosition, POSITION_SPRING_ITERAIONS);
    rotationSpring =
        Spring(ROTATION_SPRING, ROTATION_DRAG, -maxRotation, maxRotation, ROTATION_SPRING_ITERAIONS);
    // Relies on the order of children: the first one is taken as the weapon's carrier, and where
    // it stands now becomes its hip position.
    if (!transform().Children().empty()) {
        weaponParent = Ref<Object>(transform().Children().front()->object());
        weaponParentOrigin = weaponParent->transform().LocalPosition();
    }
    fpsController = Ref<FirstPersonMotor>(GetComponentInParent<FirstPersonMotor>());
    if (auto* brain = GetComponentInParent<FpsActorController>()) actor = brain->actor;
    AudioListener::volume = 0.3f;
    // Comes after the camera has been looked up, because it writes the options' view over the hip
    // value set above.
    SetupVerticalFov(OptionsUi::GetOptions().fieldOfView);
}

void PlayerFpParent::OnDestroy() {
    // Cleared only if it still points here, so a rig created later is not unregistered by the old
    // one's end.
    if (instance == this) instance = nullptr;
}

void PlayerFpParent::Start() {
    localOrigin = transform().LocalPosition();
    if (Object* probe = movementProbe.Get()) {
        // Seeds the comparison in Update, which would otherwise read the whole distance from the
        // world's origin as one frame's movement.
        lastPosition = probe->transform().Position();
        lastRotation = probe->transform().EulerAngles();
    }
    normalFov = verticalFov;
    zoomFov = CAMERA_AIM_FOV;
}

// ---- fields of view --------------------------------------------------------

void PlayerFpParent::SetupVerticalFov(float horizontalFov) {
    // Both sizes are held at 1 or more, so a window without area cannot cause a division by zero.
    const float aspect =
        static_cast<float>(std::max(Screen::Width(), 1)) / static_cast<float>(std::max(Screen::Height(), 1));
    // The tangent of the half angle scales with the picture's side. At 16:9 a horizontal 90 gives
    // 1 / 1.778 = 0.5625, whose arc tangent is 29.4, so 58.7 degrees vertically.
    verticalFov = 2.0f * std::atan(std::tan(0.5f * horizontalFov * math::DEG2RAD) / aspect) * math::RAD2DEG;
    normalFov = verticalFov;
    if (Camera* c = fpCamera.Get()) c->fieldOfView = verticalFov;
}

void PlayerFpParent::SetAimFov(float zoom) {
    zoomFov = zoom;
    normalFov = verticalFov;
}

void PlayerFpParent::SetFov(float normal, float zoom) {
    normalFov = normal;
    zoomFov = zoom;
}

float PlayerFpParent::CurrentFov() const {
    // Halfway into the aim, a normal view of 60 and a zoom of 45 give 52.5.
    return normalFov + math::Clamp01(fovRatio) * (zoomFov - normalFov);
}

void PlayerFpParent::SetupWeaponSight(Weapon* weapon) {
    if (!weapon) return;
    float top = -1e9f;
    for (MeshRenderer* r : weapon->object().GetComponentsInChildren<MeshRenderer>(true)) {
        const MeshData* mesh = MeshLibrary::Find(r->mesh);
        if (!mesh) continue;
        const Vec3 local = weapon->transform().InverseTransformPoint(r->transform().Position());
        // A part's origin in weapon space plus the scaled top of its mesh: 0.05 m up with a mesh
        // top of 0.04 at scale 1 reaches 0.09. The highest part wins.
        top = std::max(top, local.y + mesh->bounds.Max().y * r->transform().LossyScale().y);
    }
    // Without a single known mesh the start value remains, and the earlier sight height is kept.
    if (top > -1e8f) sightHeight = top;
}

// ---- the frame -------------------------------------------------------------

void PlayerFpParent::Update() {
    const float dt = Time::deltaTime;
    // 1. Step phase: one unit per footstep.
    const FirstPersonMotor* motor = fpsController.Get();
    const float c = motor && motor->stepInterval > 0 ? motor->StepCycle() / motor->stepInterval : 0.0f;
    // 2. Bob amplitude follows the squared speed.
    Actor* a = actor.Get();
    float target = 0;
    if (a && !a->IsSeated()) {
        const float speedSqr = math::SqrLength(a->Velocity());
        // Full bob is reached at a squared speed of 60, about 7.7 m/s. At 3 m/s it is 9 / 60 =
        // 0.15 of the maximum, 9 mm when not aiming.
        target = (aiming ? WALK_OFFSET_MAGNITUDE_AIMING : WALK_OFFSET_MAGNITUDE) *
                 std::min(speedSqr / 60.0f, 1.0f);
    }
    walkOffsetMagnitude =
        math::MoveTowards(walkOffsetMagnitude, target, WALK_OFFSET_MAGNITUDE_CHANGE_SPEED * dt);
    // 3.
    positionSpring.Update(dt);
    rotationSpring.Update(dt);
    // 4. How the body moved and turned since the last frame.
    float dy = 0, dPitch = 0, dYaw = 0;
    if (Object* probe = movementProbe.Get()) {
        const Vec3 p = probe->transform().Position(), e = probe->transform().EulerAngles();
        // Measured in the rig's own axes, so it is the movement along the view's up and not the
        // world's.
        dy = transform().InverseTransformDirection(p - lastPosition).y;
        dPitch = Wrap(e.x - lastRotation.x);
        dYaw = Wrap(e.y - lastRotation.y);
        lastPosition = p;
        lastRotation = e;
    }
    // 5. The per-shot snap.
    float snap = 0;
    if (!weaponSnapAction.TrueDone()) {
        const float r = weaponSnapAction.Ratio();
        // Zero at both ends, through the sine at the start and the factor 1 - r at the end, so the
        // weapon does not jump. With magnitude 0.5 and frequency 5 the middle gives about 0.25,
        // which is 2.5 cm down and 5 degrees of pitch.
        snap = weaponSnapMagnitude * (1.0f - r) * std::sin((1.0f - r + 0.1f) * r * weaponSnapFrequency);
    }
    // 6. - 7. A figure of eight: one swing aside per two steps, one up and down per step.
    const Vec3 bob(walkOffsetMagnitude * std::cos(math::PI * c),
                   0.7f * walkOffsetMagnitude * std::sin(2.0f * math::PI * c), 0);
    transform().SetLocalPosition(localOrigin + positionSpring.position + bob + Vec3(0, -0.1f * snap, 0));
    transform().SetLocalEulerAngles(rotationSpring.position + Vec3(-20.0f * snap, 0, 0));
    // 8. Sway goes into the springs' positions.
    rotationSpring.position.x += 5.0f * dy - 0.1f * dPitch;
    // Added to the position and not the velocity, so the weapon lags behind at once and the spring
    // pulls it back: a turn of 10 degrees moves it by -1. The pose was already written above, so
    // this shows from the next frame on.
    rotationSpring.position.y -= 0.1f * dYaw;
    positionSpring.position.x -= 0.0001f * dYaw;
    positionSpring.position.y += 0.0001f * dPitch;
    // 9. Zoom.
    fovRatio = math::MoveTowards(fovRatio, aiming ? 1.0f : 0.0f, fovSpeed * dt);
    const float fov = CurrentFov();
    if (Camera* cam = fpCamera.Get()) cam->fieldOfView = fov;
    if (Camera* cam = weaponCamera.Get()) cam->fieldOfView = fov;
}

void PlayerFpParent::LateUpdate() {
    const float dt = Time::deltaTime;
    // 1. - 2. Head lean and camera roll with the kick.
    LeanHead();
    if (Camera* cam = fpCamera.Get()) {
        // The lean's roll is the base, and a running kick is added as half a sine wave, which
        // starts and ends at zero.
        Vec3 e(0, 0, -LEAN_MAX_CAMERA_ROLL_ANGLE * lean);
        if (!fpKickAction.TrueDone()) e += kickEuler * std::sin(math::PI * fpKickAction.Ratio());
        cam->transform().SetLocalEulerAngles(e);
    }
    // 3. - 5. The weapon follows the lean, or goes to the sights.
    if (Object* w = weaponParent.Get()) {
        // Runs after LeanHead, because the aimed target is derived from the head position set
        // there.
        w->transform().SetLocalPosition(
            math::MoveTowards(w->transform().LocalPosition(), WeaponTarget(), WEAPON_MOVE_SPEED * dt));
        extraPitch = math::MoveTowards(extraPitch, aiming ? 0.0f : WEAPON_EXTRA_PITCH, dt);
        // Wrapped because a view 10 degrees up may read as 350, and a tenth of that would tip the
        // weapon by 35 degrees instead of -1.
        const float p = fpCameraParent ? Wrap(fpCameraParent->transform().LocalEulerAngles().x) : 0.0f;
        w->transform().SetLocalEulerAngles({p * extraPitch, 0, -LEAN_MAX_ROLL_ANGLE * lean});
    }
}

Vec3 PlayerFpParent::WeaponTarget() const {
    if (aiming) {
        // The weapon's top just under the eye, wherever the lean put the head.
        const Vec3 head = fpCamera ? fpCamera->transform().LocalPosition() : Vec3(0.0f);
        // The rig's rest position is taken off because the weapon parent's position counts from
        // the rig. With a sight height of 0.1 the grip aims for 0.13 m below the eye and 0.3 m
        // ahead.
        return head + Vec3(0, -sightHeight - AIM_EYE_ABOVE_SIGHT, AIM_SIGHT_DISTANCE) - localOrigin;
    }
    if (lean > 0) return weaponParentOrigin + Vec3(LEAN_MAX_WEAPON_OFFSET_RIGHT * lean, -0.1f * lean, 0);
    // Lean is zero or negative here, so both terms move the weapon left and down: a lean of -1
    // gives -0.3 and -0.09 m.
    return weaponParentOrigin + Vec3(LEAN_MAX_WEAPON_OFFSET_LEFT * lean, 0.09f * lean, 0);
}

void PlayerFpParent::LeanHead() {
    Camera* cam = fpCamera.Get();
    if (!cam) return;
    Vec3 o(LEAN_MAX_HEAD_OFFSET * lean, 0, 0);
    const float length = math::Length(o);
    // Without a lean there is no direction, and dividing by the length would fail.
    if (length > 1e-5f && fpCameraParent) {
        const Vec3 direction = cam->transform().Rotation() * (o / length);
        RaycastHit hit;
        // Keeps the head out of walls. If the sphere stops after 0.1 m of a 0.4 m lean, a quarter
        // of the offset is used.
        if (Physics::SphereCast(fpCameraParent->transform().Position(), LEAN_HEAD_SPHERECAST_RADIUS,
                                direction, hit, length, Layers::MASK_LEVEL))
            o *= hit.distance / length;
    }
    cam->transform().SetLocalPosition(o);
}

// ---- recoil, kicks and shakes ------------------------------------------------

void PlayerFpParent::ApplyRecoil(const Vec3& impulse) {
    positionSpring.AddVelocity(impulse);
    // The turn grows with how far the weapon is already pushed back: the gain is 10 at rest and
    // 110 at an offset of 0.2 m, so quick shots kick up more and more.
    const float f = math::Length(positionSpring.position) / MAX_POSITION_OFFSET + 0.1f;
    const float g = f * ROTATION_IMPULSE_GAIN;
    rotationSpring.AddVelocity({impulse.z * g, impulse.x * g, -impulse.x * g});
    // A running shake owns the camera kick, and a shot would replace it. The weapon's springs take
    // the recoil in either case.
    if (!screenshake) KickCamera(impulse.z, impulse.x, -impulse.x);
}

void PlayerFpParent::ApplyWeaponSnap(float magnitude, float duration, float frequency) {
    weaponSnapAction.StartLifetime(duration);
    weaponSnapMagnitude = magnitude;
    weaponSnapFrequency = frequency;
}

void PlayerFpParent::KickCamera(float x, float y, float z) {
    fpKickAction.Start();
    // Replaces the kick in progress; kicks do not add up.
    kickEuler = Vec3(x, y, z) * CAMERA_KICK_MULTIPLIER;
}

void PlayerFpParent::ApplyScreenshake(float magnitude, int iterations) {
    // A stopped shake does not reach the line that clears the flag, but the new one sets it again
    // anyway.
    if (screenshake) StopRoutine(screenshakeRoutine);
    screenshakeRoutine = StartRoutine(Screenshake(magnitude, iterations));
}

Routine PlayerFpParent::Screenshake(float magnitude, int iterations) {
    screenshake = true;
    for (int i = 0; i < iterations; ++i) {
        // Fades evenly: magnitude 10 over 3 rounds gives 10, 6.7 and 3.3.
        const float m = static_cast<float>(iterations - i) / static_cast<float>(iterations) * magnitude;
        positionSpring.velocity += Random::InsideUnitSphere() * m * SCREENSHAKE_WEAPON_SHAKE;
        KickCamera(Random::InsideUnitSphere() * m);
        co_await Wait::Seconds(SCREENSHAKE_ITERATION_TIME);
    }
    screenshake = false;
}
