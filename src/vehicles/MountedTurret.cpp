/*
 * Steers a two-part mount. Each frame Update asks TurnInput for the user's wish and Turn adds it
 * to the local angles of tower and turret, either of which may be absent. Unholster and Holster
 * swap the player's view with the gunner's camera. TurnInput and SwapToGunnerCamera are static
 * because TankTurret uses them too.
 */
#include "vehicles/MountedTurret.h"

#include "actors/Actor.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "player/FpsActorController.h"
#include "ui/OptionsUi.h"

void MountedTurret::DeclareFields(FieldTable<MountedTurret>& f) {
    f.Add("camera", &MountedTurret::camera)
        .Add("towerTransform", &MountedTurret::towerTransform)
        .Add("turretTransform", &MountedTurret::turretTransform);
}

Vec2 MountedTurret::TurnInput(const Weapon& weapon, float aiGain, float mouseGain) {
    Actor* user = weapon.user.Get();
    if (!user) return Vec2(0.0f);
    if (user->aiControlled) {
        ActorController* c = user->controller.Get();
        if (!c) return Vec2(0.0f);
        const Transform& muzzle =
            weapon.configuration.muzzle ? weapon.configuration.muzzle->transform() : weapon.transform();
        // In the muzzle's frame the sideways and upward parts of the facing are the aiming error,
        // so the turn shrinks as the gun comes round: a local x of 0.1 with a gain of 5 turns it
        // 0.5 degrees.
        const Vec3 local = muzzle.InverseTransformDirection(c->FacingDirection());
        return {local.x * aiGain, local.y * aiGain};
    }
    const OptionsUi::Options& o = OptionsUi::GetOptions();
    return {Input::GetAxis("Mouse X") * o.mouseSensitivity * mouseGain,
            Input::GetAxis("Mouse Y") * o.mouseSensitivity * mouseGain * (o.mouseInvert ? -1.0f : 1.0f)};
}

void MountedTurret::Awake() {
    MountedWeapon::Awake();
    if (Camera* c = camera.Get()) c->SetEnabled(false);
}

Vec2 MountedTurret::GetInput() const {
    return TurnInput(*this, AI_INPUT_GAIN, MOUSE_INPUT_GAIN);
}

void MountedTurret::Update() {
    Weapon::Update();
    if (user) Turn(GetInput());
}

void MountedTurret::Turn(Vec2 input) {
    const float length = math::Length(Vec3(input.x, input.y, 0.0f));
    // Scales both axes together, which keeps the direction of the turn: (30, 40) has length 50 and
    // becomes (6, 8).
    if (length > MAX_TURN_DELTA) input *= MAX_TURN_DELTA / length;
    if (Object* tower = towerTransform.Get()) {
        const Vec3 e = tower->transform().LocalEulerAngles();
        tower->transform().SetLocalEulerAngles({e.x, e.y, e.z + input.x});
    }
    if (Object* turret = turretTransform.Get()) {
        const Vec3 e = turret->transform().LocalEulerAngles();
        // A positive local x angle points down, hence the minus. From 350 an input of 5 gives 345,
        // which is read as -15 and lies within the limits.
        float x = math::Repeat(e.x - input.y, 360.0f);
        if (x > 180.0f) x -= 360.0f;
        turret->transform().SetLocalEulerAngles({math::Clamp(x, MIN_ELEVATION, MAX_ELEVATION), e.y, e.z});
    }
}

void MountedTurret::Unholster() {
    MountedWeapon::Unholster();
    if (userIsPlayer) SwapToGunnerCamera(camera.Get(), true);
}

void MountedTurret::Holster() {
    MountedWeapon::Holster();
    // Not limited to the player: for a bot the gunner's camera is normally off already, and
    // SwapToGunnerCamera then leaves the player's cameras alone.
    SwapToGunnerCamera(camera.Get(), false);
}

void MountedTurret::SwapToGunnerCamera(Camera* gunner, bool on) {
    // Without a camera of its own the player goes on looking through his.
    if (!gunner) return;
    // Read before the switch, so that the player gets his cameras back only if this gunner's view
    // was really on.
    const bool wasOn = gunner->Enabled();
    gunner->SetEnabled(on);
    if (FpsActorController* p = FpsActorController::instance) {
        if (on)
            p->DisableCameras();
        else if (wasOn)
            p->EnableCameras();
    }
}
