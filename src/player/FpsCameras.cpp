// FpsActorController: cameras, seats, ragdoll, death and respawn, hurt feedback
// and hearing.
#include <algorithm>
#include <cmath>

#include "actors/Actor.h"
#include "environment/SceneryCamera.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "player/FirstPersonMotor.h"
#include "player/FpsActorController.h"
#include "player/PlayerFpParent.h"
#include "ui/IngameUi.h"
#include "ui/LoadoutUi.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"
#include "weapons/SoundBank.h"
#include "weapons/Weapon.h"

// ---- camera modes ------------------------------------------------------------

void FpsActorController::SetCameraMode(CameraMode mode) {
    // At most one view is enabled: first person with its weapon camera, which draws the held
    // weapon over the same view, or third person. Off disables all three.
    cameraMode_ = mode;
    const bool fp = mode == CameraMode::FirstPerson, tp = mode == CameraMode::ThirdPerson;
    if (Camera* c = fpCamera.Get()) c->SetEnabled(fp);
    if (Camera* c = weaponCamera.Get()) c->SetEnabled(fp);
    if (Camera* c = tpCamera.Get()) c->SetEnabled(tp);
    // Off leaves the body as it was (spectating, a turret's own camera).
    if (mode == CameraMode::Off) return;
    // In first person the body's meshes only cast shadows, so the player sees their own shadow but
    // not the inside of their body.
    for (const Ref<MeshRenderer>& ref : thirdpersonRenderers)
        if (MeshRenderer* r = ref.Get()) r->shadowsOnly = fp;
}

void FpsActorController::FirstPersonCamera() {
    SetCameraMode(CameraMode::FirstPerson);
}

void FpsActorController::ThirdPersonCamera() {
    SetCameraMode(CameraMode::ThirdPerson);
}

void FpsActorController::DisableCameras() {
    SetCameraMode(CameraMode::Off);
}

// Goes by the actor's fallen state, not by cameraMode_, so the camera returned may be a disabled
// one. Without an actor it is the first-person camera, and the result can be null.
Camera* FpsActorController::ActiveCamera() {
    return actor && actor->fallenOver ? tpCamera.Get() : fpCamera.Get();
}

void FpsActorController::DisableAudioListener() {
    if (Camera* c = fpCamera.Get())
        if (AudioListener* l = c->GetComponent<AudioListener>()) l->SetEnabled(false);
}

void FpsActorController::EnableNoise() {
    noise_ = NOISE_GRAIN;
    for (Camera* c : {fpCamera.Get(), tpCamera.Get()})
        if (c) c->filmGrain = noise_;
}

void FpsActorController::DisableNoise() {
    noise_ = 0;
    for (Camera* c : {fpCamera.Get(), tpCamera.Get()})
        if (c) c->filmGrain = 0;
}

void FpsActorController::LateUpdate() {
    // Runs after the frame's updates, so the camera follows the latest look. Passing false leaves
    // a dead player's camera where Die placed it.
    if (Camera* c = tpCamera.Get(); c && c->Enabled()) UpdateThirdPersonCamera(false);
}

void FpsActorController::UpdateThirdPersonCamera(bool forceUseActorPosition) {
    Camera* tp = tpCamera.Get();
    Camera* fp = fpCamera.Get();
    Actor* a = actor.Get();
    if (!tp || !fp || !a) return;
    // 1. The player keeps looking around with the first-person look.
    tp->transform().SetRotation(fp->transform().Rotation());
    // 2. A dead player's camera stays where it was put and only turns.
    if (a->dead && !forceUseActorPosition) return;
    // 3. - 4.
    const Vec3 origin = a->CenterPosition() + Vec3(0, 0.5f, 0);
    const Vec3 forward = tp->transform().Forward();
    RaycastHit hit;
    // Sweeps a ball of 0.3 m radius backwards from half a metre above the body's centre. With
    // nothing in the way the camera sits 3 m behind; otherwise it sits 0.15 m off the touched
    // surface along its normal, which keeps it on the near side of a wall.
    if (Physics::SphereCast(origin, 0.3f, -forward, hit, 3.0f, CAMERA_LAYER_MASK))
        tp->transform().SetPosition(hit.point + hit.normal * 0.15f);
    else
        tp->transform().SetPosition(origin - forward * 3.0f);
}

void FpsActorController::HideFpModel() {
    if (Weapon* w = actor ? actor->activeWeapon.Get() : nullptr) w->Hide();
}

void FpsActorController::ShowFpModel() {
    if (Weapon* w = actor ? actor->activeWeapon.Get() : nullptr) w->Show();
}

void FpsActorController::SetupWeaponFov(Weapon* weapon) {
    if (PlayerFpParent* rig = fpParent.Get())
        rig->SetAimFov(weapon ? weapon->configuration.aimFov : DEFAULT_ZOOM_FOV);
}

void FpsActorController::PlaceCapsuleCentre(const Vec3& centre) {
    // The transform sits at the capsule's foot, so half the height comes off the centre: a 2 m
    // capsule centred at y = 5 puts the transform at y = 4. Without a character controller the
    // standing height is assumed.
    const float half =
        characterController ? characterController->currentHeight() * 0.5f : STAND_HEIGHT * 0.5f;
    transform().SetPosition(centre - Vec3(0, half, 0));
}

// ---- seats -------------------------------------------------------------------

void FpsActorController::StartSeated(Seat* seat) {
    if (!seat) return;
    const bool pilot = seat->type == Seat::SeatType::Pilot;
    FirstPersonMotor* motor = controller.Get();
    if (motor) {
        motor->SetCapsuleEnabled(false);
        motor->lookEnabled = !pilot;
        motor->SetFreeLook(true);
    }
    // A pilot's mouse is kept from turning the view; in other seats the look stays enabled.
    mouseViewLocked = pilot;
    if (Object* head = fpCameraParent.Get()) {
        // The old world pose is not kept, because the next call sets the local one; from here on
        // the head rides with the seat.
        head->transform().SetParent(&seat->transform(), false);
        head->transform().SetLocalPositionAndRotation(
            math::UP * SEAT_CAMERA_OFFSET_UP + math::FORWARD * SEAT_CAMERA_OFFSET_FORWARD, math::IDENTITY);
    }
    if (!seat->CanUseWeapon()) {
        // A pilot's seat is a helicopter's.
        if (PlayerFpParent* rig = fpParent.Get()) {
            if (pilot)
                rig->SetFov(HELICOPTER_FOV, HELICOPTER_ZOOM_FOV);
            else
                rig->SetAimFov(DEFAULT_ZOOM_FOV);
        }
        HideFpModel();
    }
    if (IngameUi::instance) IngameUi::instance->ShowVehicleBar(1.0f, true);
}

void FpsActorController::EndSeated(const Vec3& exitPosition, const Quat& flatFacing) {
    FirstPersonMotor* motor = controller.Get();
    if (motor) {
        motor->SetCapsuleEnabled(true);
        motor->lookEnabled = true;
    }
    mouseViewLocked = false;
    transform().SetRotation(flatFacing);
    PlaceCapsuleCentre(exitPosition + math::UP * EXIT_VEHICLE_PAD_UP);
    // Undoes the reparenting of StartSeated; otherwise the view would go on riding with the
    // vehicle.
    if (Object* head = fpCameraParent.Get()) {
        head->transform().SetParent(&transform(), false);
        head->transform().SetLocalPositionAndRotation(fpCameraParentOffset, math::IDENTITY);
    }
    if (motor) motor->SetFreeLook(false);
    SetupWeaponFov(actor ? actor->activeWeapon.Get() : nullptr);
    ShowFpModel();
    // Written after the controller has moved, so the actor ends exactly at the exit whatever that
    // move did to it.
    if (Actor* a = actor.Get()) a->transform().SetPosition(exitPosition);
    if (IngameUi::instance) IngameUi::instance->HideVehicleBar(true);
}

// ---- ragdoll, death and respawn ----------------------------------------------

void FpsActorController::StartRagdoll() {
    if (FirstPersonMotor* motor = controller.Get()) motor->SetFreeLook(true);
    ThirdPersonCamera();
}

void FpsActorController::GettingUp() {
    Actor* a = actor.Get();
    if (!a) return;
    const float half =
        characterController ? characterController->currentHeight() * 0.5f : STAND_HEIGHT * 0.5f;
    // The resting place is read before anything moves. PlaceCapsuleCentre takes off the same half
    // height that is added here, so the controller's transform lands on the lying position itself.
    const Vec3 lying = a->Position();
    PlaceCapsuleCentre(lying + Vec3(0, half, 0));
    a->transform().SetLocalPosition(actorLocalOrigin);
}

void FpsActorController::EndRagdoll() {
    if (FirstPersonMotor* motor = controller.Get()) motor->SetFreeLook(false);
    FirstPersonCamera();
}

void FpsActorController::Die() {
    if (FirstPersonMotor* motor = controller.Get()) motor->SetFreeLook(true);
    ThirdPersonCamera();
    // Passing true places the camera behind the body even if the actor is already marked dead.
    UpdateThirdPersonCamera(true);
    Invoke("OpenLoadoutWhileDead", DEATH_TO_LOADOUT_TIME);
}

void FpsActorController::OpenLoadoutWhileDead() {
    // The player may have respawned during the delay, so the state is checked again.
    if (actor && actor->dead) OpenLoadout();
}

void FpsActorController::OpenLoadout() {
    LoadoutUi::Show();
    // Asks the screen whether it is open, so the look is not frozen if it stayed shut.
    if (FirstPersonMotor* motor = controller.Get()) motor->lookEnabled = !LoadoutUi::IsOpen();
}

void FpsActorController::CloseLoadout() {
    LoadoutUi::Hide();
    if (FirstPersonMotor* motor = controller.Get()) motor->lookEnabled = true;
}

void FpsActorController::SpawnAt(const Vec3& position) {
    // 1.
    if (SceneryCamera* scenery = SceneryCamera::instance) scenery->SetCameraEnabled(false);
    // 2.
    EnableInput();
    // 3. Standing on the point.
    FirstPersonMotor* motor = controller.Get();
    // The crouch ends before placing, because the centre below assumes the standing height: with a
    // shorter capsule the feet would land above the point by half the difference.
    ForceEndCrouch();
    crouching = false;
    PlaceCapsuleCentre(position + Vec3(0, STAND_HEIGHT * 0.5f, 0));
    if (motor) {
        motor->ResetVelocity();
        motor->lookEnabled = true;
        motor->SetFreeLook(false);
    }
    // A head still parented elsewhere, such as to a seat, is left alone, since the offset is
    // relative to this transform.
    if (Object* head = fpCameraParent.Get())
        if (head->transform().Parent() == &transform())
            head->transform().SetLocalPosition(fpCameraParentOffset);
    // 4. - 5.
    FirstPersonCamera();
}

// ---- being hurt, hearing -----------------------------------------------------

void FpsActorController::ReceivedDamage(float damage, float balanceDamage, const Vec3&, const Vec3& direction,
                                        const Vec3&) {
    // Balance damage sets the shake: 30 gives a magnitude of 5 and ceil(1.5) = 2 iterations, while
    // 5 or less gives none.
    PlayerFpParent* rig = fpParent.Get();
    // 1. - 2.
    if (rig && balanceDamage > 5)
        rig->ApplyScreenshake(balanceDamage / 6.0f, static_cast<int>(std::ceil(balanceDamage / 20.0f)));
    // The kick's size does not grow with the damage: x is random but always positive, y and z go
    // to either side.
    if (rig && damage > 5)
        rig->KickCamera(Random::Range(5.0f, 10.0f), Random::Range(-10.0f, 10.0f), Random::Range(-5.0f, 5.0f));
    // A pad in the player's hands feels the hit: harder for more, at most half a second.
    if (damage > 0 || balanceDamage > 0)
        Input::Rumble(math::Clamp01(std::max(damage, balanceDamage) / 60.0f), damage > 30 ? 0.45f : 0.2f);
    // 3.
    if (balanceDamage > 50) Deafen();
    // 4. Where it came from, about the view's axis.
    Camera* c = ActiveCamera();
    if (!c || !IngameUi::instance) return;
    // The hit's direction is negated to point back at its source, in the camera's axes. A source
    // along +z gives an angle of 0, one along +x gives atan2(0, 1) - 90 = -90, and one along -x
    // gives 180 - 90 = 90.
    const Vec3 v = c->transform().InverseTransformDirection(-direction);
    IngameUi::instance->ShowDamageIndicator(std::atan2(v.z, v.x) * math::RAD2DEG - 90.0f,
                                            damage < balanceDamage && damage < 2);
}

void FpsActorController::Deafen() {
    deafMix.TransitionTo(0.7f);
    // A further heavy hit restarts the wait: struck at 0 s and again at 3 s, the hearing starts to
    // return at 8 s, not 5.
    CancelInvoke("Undeafen");
    Invoke("Undeafen", 5.0f);
}

void FpsActorController::Undeafen() {
    defaultMix.TransitionTo(8.0f);
}

void FpsActorController::BulletFlyby(const Vec3& position, float pitch) {
    // Only a living player hears shots pass; a headless battle of bots has none.
    SoundBank* bank = bulletFlybySoundbank.Get();
    if (!bank || !actor || actor->dead) return;
    // Place and pitch are set before playing, so the sound starts with this shot's values and not
    // the last one's.
    bank->transform().SetPosition(position);
    if (AudioSource* a = bank->audioSource.Get()) a->pitch = pitch;
    bank->PlayRandom();
}
