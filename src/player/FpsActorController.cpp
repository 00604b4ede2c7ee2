// FpsActorController: creation, the frame, input, the contract's answers and
// the use action.
#include "player/FpsActorController.h"

#include <cmath>

#include "actors/Actor.h"
#include "environment/SceneryCamera.h"
#include "match/ActorManager.h"
#include "match/GameManager.h"
#include "match/SpawnPoint.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Ui.h"
#include "player/FirstPersonMotor.h"
#include "player/PlayerFpParent.h"
#include "player/RotationBtn.h"
#include "ui/IngameMenuUi.h"
#include "ui/LoadoutUi.h"
#include "ui/MinimapUi.h"
#include "ui/OptionsUi.h"
#include "vehicles/Seat.h"
#include "weapons/SoundBank.h"
#include "weapons/Weapon.h"

void FpsActorController::DeclareFields(FieldTable<FpsActorController>& f) {
    f.Add("fpCamera", &FpsActorController::fpCamera)
        .Add("tpCamera", &FpsActorController::tpCamera)
        .Add("weaponCamera", &FpsActorController::weaponCamera)
        .Add("fpParent", &FpsActorController::fpParent)
        .Add("weaponParent", &FpsActorController::weaponParent)
        .Add("bulletFlybySoundbank", &FpsActorController::bulletFlybySoundbank)
        .Add("mixer", &FpsActorController::mixer)
        .Add("defaultMix", &FpsActorController::defaultMix)
        .Add("deafMix", &FpsActorController::deafMix);
    f.Operation("OpenLoadoutWhileDead", &FpsActorController::OpenLoadoutWhileDead);
    f.Operation("Undeafen", &FpsActorController::Undeafen);
}

// ---- creation --------------------------------------------------------------

void FpsActorController::Awake() {
    // 1.
    instance = this;
    playerTeam = actor ? actor->team : 0;
    // 2.
    controller = Ref<FirstPersonMotor>(GetComponent<FirstPersonMotor>());
    characterController = Ref<CharacterMotor>(GetComponent<CharacterMotor>());
    if (CharacterMotor* m = characterController.Get()) {
        // Both heights are set before ForceEndCrouch below tells the motor to stand.
        m->height = STAND_HEIGHT;
        m->crouchHeight = CROUCH_HEIGHT;
    }
    if (Camera* c = fpCamera.Get())
        if (Transform* p = c->transform().Parent()) {
            fpCameraParent = Ref<Object>(p->object());
            // The authored standing position of the eye. UpdateCrouchCamera measures its drop from
            // here, so it has to be read before anything moves the parent.
            fpCameraParentOffset = p->LocalPosition();
        }
    // 3.
    ForceEndCrouch();
    // 4. - 5.
    FindControls();
}

void FpsActorController::OnDestroy() {
    // A newer controller may have taken the static in its own Awake; destroying the older one
    // afterwards must not clear it.
    if (instance == this) instance = nullptr;
}

void FpsActorController::FindControls() {
    for (int i = 0; i < 5; ++i) {
        // The names count from 1 and the slots from 0: "WeaponButton1" selects slot 0,
        // "WeaponButton5" slot 4.
        Button* b = Ui::Find<Button>("WeaponButton" + std::to_string(i + 1));
        weaponButtons[static_cast<size_t>(i)] = Ref<Button>(b);
        // The click handler captures a Ref and resolves it at the click, not a raw `this`, because
        // the button may outlive this controller.
        Ref<FpsActorController> self(this);
        if (b)
            b->onClick().Subscribe([self, i] {
                if (FpsActorController* c = self.Get()) c->WeaponButton_OnClick(i);
            });
    }
    auto object = [](const char* name) { return Ref<Object>(Ui::FindObject(name)); };
    shootButton = object("FireButton");
    aimButton = object("AimButton");
    sprintButton = object("SprintButton");
    crouchButton = object("CrouchButton");
    c1Button = object("C1Button");
    c2Button = object("C2Button");
    reloadButton = Ref<Button>(Ui::Find<Button>("ReloadButton"));
    Ref<FpsActorController> self(this);
    if (Button* b = reloadButton.Get())
        b->onClick().Subscribe([self] {
            if (FpsActorController* c = self.Get()) c->ReloadButton_OnClick();
        });
    rotationBtn1 = Ref<RotationBtn>(Ui::Find<RotationBtn>("RotationBg"));
    // The same widget as shootButton: one finger on it both fires and drags the view, which is why
    // Update switches to this area while `fireing` is set.
    rotationBtn2 = Ref<RotationBtn>(Ui::Find<RotationBtn>("FireButton"));
    addAmmo = Ref<Button>(Ui::Find<Button>("AddAmmoButton"));
}

void FpsActorController::Start() {
    if (SceneryCamera* scenery = SceneryCamera::instance) scenery->SetCameraEnabled(true);
    if (Actor* a = actor.Get()) {
        a->SetTeam(a->team);  // the uniform in the team's colour
        actorLocalOrigin = a->transform().LocalPosition();
        if (SkinnedMeshRenderer* r = a->skinnedRenderer.Get()) thirdpersonRenderers.emplace_back(r);
    }
    // Until EnableInput is called the capsule is off and the keys read through KeyHeld answer
    // false.
    DisableInput();
    defaultMix.TransitionTo(0.0f);
    // Not yet spawned: the scenery camera shows the level.
    SetCameraMode(CameraMode::Off);
}

// ---- the frame -------------------------------------------------------------

void FpsActorController::Update() {
    // Runs first because IsSprinting, Lean and the other answers below read the flags it sets;
    // later in the frame they would see the previous frame's touches.
    TouchButtons();
    FirstPersonMotor* motor = controller.Get();
    Actor* a = actor.Get();
    // 1.
    const bool sprint = IsSprinting();
    if (motor) motor->sprinting = sprint;
    // Restarted on every sprinting frame, so the 0.2 wait that Fire checks counts from the last of
    // them.
    if (sprint) sprintCannotFireAction.Start();
    // 2.
    if (PlayerFpParent* rig = fpParent.Get()) rig->lean = Lean();
    // 3.
    if (Input::GetButtonDown("Fire2")) aimToggle = !aimToggle;
    // 4.
    UpdateLookSensitivity();
    // 5.
    if (PlayerFpParent* rig = fpParent.Get()) {
        // The rig follows the actor's own aiming state, not the wish that Aiming() returns, so the
        // view changes only once the actor does aim.
        if (a && a->aiming)
            rig->Aim();
        else
            rig->StopAim();
    }
    // 6.
    UpdateSeatView();
    // 7.
    if (Input::GetButtonDown("Loadout")) {
        if (LoadoutUi::IsOpen())
            CloseLoadout();
        else
            OpenLoadout();
    }
    // 8. Debug keys.
    if (a && Input::GetKeyDown(Key::K))
        a->Damage(200, 200, true, a->CenterPosition(), math::FORWARD, Vec3(0.0f));
    if (Input::GetKeyDown(Key::O) && ActorManager::instance)
        ActorManager::instance->debug = !ActorManager::instance->debug;
    // 9.
    if (Input::GetButtonDown("Slowmotion") && !IngameMenuUi::IsOpen()) ToggleSlowMotion();
    // 10.
    if (inputEnabled) KeyInput();
    // 11.
    if (Input::GetButtonDown("Use")) use();

    // The motor's look: the touch drag areas, the fire button's while firing.
    if (motor) {
        RotationBtn* drag = (fireing ? rotationBtn2 : rotationBtn1).Get();
        // Overwritten every frame, with zero when there is no drag area, so an old drag cannot
        // keep turning the view.
        motor->dragLook = drag ? drag->m_delta : Vec2(0.0f);
    }
    UpdateCrouchCamera();
    Report();
    // The pointer is held in the window while the player looks around in first person.
    if (cameraMode_ != CameraMode::Off)
        Input::SetCursorLocked(motor && motor->lookEnabled && !IngameMenuUi::IsOpen() &&
                               !LoadoutUi::IsOpen() && !MinimapUi::MapOpen());
}

// Binds a finger to the control it lands on and keeps that bond by finger id until the touch ends.
// A finger that slides off a button therefore still releases the control it pressed, wherever it
// lifts.
void FpsActorController::TouchButtons() {
    struct Control {
        const Ref<Object>* button;
        const char* name;
        bool* flag;
    };
    // Ties each button to its name and to the flag it drives, so pressing and releasing share one
    // table. It holds addresses of this object's members and is therefore built per call, not
    // static.
    const Control controls[] = {
        {&shootButton, "Shoot", &fireing},     {&aimButton, "Aim", &aiming},
        {&sprintButton, "Sprint", &sprinting}, {&crouchButton, "Crouch", &crouched},
        {&c1Button, "LeftLean", &isleftLean},  {&c2Button, "RightLean", &isrightLean}};
    for (const Touch& t : Input::Touches()) {
        if (t.phase == TouchPhase::Began) {
            for (const Control& c : controls) {
                Object* o = c.button->Get();
                RectTransform* rect = o ? o->GetComponent<RectTransform>() : nullptr;
                // A control that was not found, or has no RectTransform, is passed over and can
                // never be pressed.
                if (!rect || !rect->ContainsScreenPoint(t.position)) continue;
                activeTouches[t.fingerId] = c.name;
                *c.flag = !*c.flag;
            }
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            auto it = activeTouches.find(t.fingerId);
            // The touch began outside the controls, so there is nothing to release.
            if (it == activeTouches.end()) continue;
            // A reference into the map entry: the erase has to stay after the loop that compares
            // against it.
            const std::string& name = it->second;
            for (const Control& c : controls) {
                if (name != c.name) continue;
                if (c.flag == &crouched) {
                    crouched = !crouched;
                    crouching = false;
                } else {
                    *c.flag = false;
                }
            }
            activeTouches.erase(it);
        }
    }
}

void FpsActorController::UpdateLookSensitivity() {
    FirstPersonMotor* motor = controller.Get();
    if (!motor) return;
    const OptionsUi::Options& options = OptionsUi::GetOptions();
    Actor* a = actor.Get();
    Weapon* w = a ? a->activeWeapon.Get() : nullptr;
    // Needs the actor to be aiming with a weapon whose aim field of view is below 30; exactly 30
    // keeps the normal speed. With mouseSensitivity 2 and sniperMultiplier 0.5 the motor gets 1
    // instead of 2.
    const bool fine = a && a->aiming && w && w->configuration.aimFov < FINE_AIM_FOV;
    motor->SetLookSensitivity(
        fine ? options.sniperMultiplier * options.mouseSensitivity : options.mouseSensitivity,
        options.mouseInvert);
}

// In a locked view the mouse turns the head only while the actor aims. Otherwise the head swings
// back to straight ahead at 400 degrees a second, so a view 90 degrees off takes about 0.23 s.
void FpsActorController::UpdateSeatView() {
    // Leaves lookEnabled as it is when the view is not locked; the code that ends a lock decides
    // its value.
    if (!mouseViewLocked) return;
    FirstPersonMotor* motor = controller.Get();
    const bool aimed = actor && actor->aiming;
    if (motor) motor->lookEnabled = aimed;
    if (!aimed && fpCameraParent) {
        Transform& t = fpCameraParent->transform();
        t.SetLocalRotation(
            math::RotateTowards(t.LocalRotation(), math::IDENTITY, CAMERA_RETURN_SPEED * Time::deltaTime));
    }
}

void FpsActorController::UpdateCrouchCamera() {
    Object* head = fpCameraParent.Get();
    // Moves the eye only while its parent hangs directly under this object. Attached anywhere
    // else, its local position is measured in another space and this offset would misplace it.
    if (!head || head->transform().Parent() != &transform()) return;
    // The eye drops as far as a centre-origin capsule would sink when it shrinks.
    const Vec3 target =
        fpCameraParentOffset - Vec3(0, crouching ? (STAND_HEIGHT - CROUCH_HEIGHT) * 0.5f : 0.0f, 0);
    // Crouching lowers the target by (1.8 - 0.5) * 0.5 = 0.65 m. At 3 m/s the eye gets there in
    // about 0.22 s of game time, and standing up takes as long.
    head->transform().SetLocalPosition(
        math::MoveTowards(head->transform().LocalPosition(), target, CROUCH_CAMERA_SPEED * Time::deltaTime));
}

void FpsActorController::ToggleSlowMotion() {
    Time::timeScale = Time::timeScale < 1.0f ? 1.0f : 0.2f;
    // The step shrinks with the time scale: at 0.2 it is 1/300 s of game time, which keeps physics
    // at 60 steps per real second and motion smooth.
    Time::fixedDeltaTime = Time::timeScale / 60.0f;
    mixer->SetFloat("pitch", Time::timeScale);
}

void FpsActorController::Report() {
    Actor* a = actor.Get();
    if (!a || a->dead || !EventLog::IsOpen() || Time::time < nextReport_) return;
    // Counted from now and not from the missed due time, so a long frame is followed by one line,
    // not a burst of them.
    nextReport_ = Time::time + REPORT_PERIOD;
    const Vec3 f = FacingDirection();
    auto rounded = [](float v) { return std::round(v * 10.0f) / 10.0f; };
    // Yaw is wrapped into 0 to 360 before it is rounded: facing (-1, 0, 0) gives -90, written as
    // 270, while 359.97 is written as 360. Pitch is positive looking down, as in the motor.
    EventLog::Write("player", {{"actor", a->id},
                               {"pos", a->Position()},
                               {"yaw", rounded(math::Repeat(std::atan2(f.x, f.z) * math::RAD2DEG, 360.0f))},
                               {"pitch", rounded(-std::asin(math::Clamp(f.y, -1.0f, 1.0f)) * math::RAD2DEG)},
                               {"aiming", a->aiming},
                               {"crouched", crouching},
                               {"seated", a->IsSeated()}});
}

bool FpsActorController::KeyHeld(const char* button) const {
    return inputEnabled && Input::GetButton(button);
}

// Update calls this only while input is enabled, which is why the keys here are read straight from
// Input and not through KeyHeld.
void FpsActorController::KeyInput() {
    Actor* a = actor.Get();
    if (!a) return;
    // 1. - 2.
    static constexpr Key slots[5] = {Key::Alpha1, Key::Alpha2, Key::Alpha3, Key::Alpha4, Key::Alpha5};
    for (int i = 0; i < 5; ++i)
        if (Input::GetKeyDown(slots[i])) a->SwitchWeapon(i);
    static constexpr Key seats[8] = {Key::F1, Key::F2, Key::F3, Key::F4, Key::F5, Key::F6, Key::F7, Key::F8};
    for (int i = 0; i < 8; ++i)
        if (Input::GetKeyDown(seats[i])) a->SwitchSeat(i);
    // 3.
    if (OptionsUi::GetOptions().toggleCrouch && Input::GetButtonDown("Crouch")) {
        Log::Info("蹲下");
        // Counts only in toggle mode, where Crouch() returns it. ForceEndCrouch clears it, so a
        // forced stand-up is not undone by an old key press.
        crouchInput = !crouchInput;
    }
    // The wheel steps through the weapons: away from you the next, toward you the previous.
    const float wheel = Input::GetAxisRaw("Mouse ScrollWheel");
    // Wheel and button share a branch, so using both in one frame moves one weapon; next wins over
    // previous.
    if (wheel > 0 || Input::GetButtonDown("Weapon Next"))
        a->NextWeapon();
    else if (wheel < 0 || Input::GetButtonDown("Weapon Previous"))
        a->PreviousWeapon();
}

// ---- the contract's answers --------------------------------------------------

Vec3 FpsActorController::FacingDirection() {
    return fpCamera ? fpCamera->transform().Forward() : transform().Forward();
}

Vec3 FpsActorController::Velocity() {
    return controller ? controller->Velocity() : Vec3(0.0f);
}

bool FpsActorController::OnGround() {
    return controller && controller->IsGrounded();
}

bool FpsActorController::Fire() {
    // The last test holds fire for a moment after a sprint, while Update's timer runs out.
    if (IngameMenuUi::IsOpen() || IsSprinting() || !sprintCannotFireAction.TrueDone()) return false;
    // A click on the open map is an order, not a shot.
    return (fireing || KeyHeld("Fire1")) && !LoadoutUi::IsOpen() && !MinimapUi::MapOpen();
}

Vec3 FpsActorController::SwimInput() {
    // Steers by the third-person camera, tilt included: pushing forward while it looks down swims
    // down. The sum is not normalised here.
    if (!tpCamera || !controller) return Vec3(0.0f);
    const Vec2 stick = controller->MoveInput();
    return tpCamera->transform().Forward() * stick.y + tpCamera->transform().Right() * stick.x;
}

Vec2 FpsActorController::CarInput() {
    return {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")};
}

// Returns yaw, throttle, roll and pitch, in that order. The control type chooses which device
// feeds which: type 2 reads four dedicated axes, type 1 puts yaw on the mouse and roll on the
// horizontal axis, and any other value swaps those two.
Vec4 FpsActorController::HelicopterInput() {
    const OptionsUi::Options& o = OptionsUi::GetOptions();
    const float s = o.mouseSensitivity * o.helicopterSensitivity;
    auto inv = [](bool flag) { return flag ? -1.0f : 1.0f; };
    constexpr int CUSTOM = 2, MOUSE_YAW = 1;
    // Returns before the aiming test below, so aiming does not stop the steering in this type.
    // Throttle is the one axis not scaled by sensitivity.
    if (o.helicopterType == CUSTOM)
        return {Input::GetAxis("Helicopter Yaw") * inv(o.heliInvertYaw) * 30.0f * s,
                Input::GetAxis("Helicopter Throttle") * inv(o.heliInvertThrottle),
                Input::GetAxis("Helicopter Roll") * inv(o.heliInvertRoll) * 20.0f * s,
                Input::GetAxis("Helicopter Pitch") * inv(o.heliInvertPitch) * 30.0f * s};
    float mx = Input::GetAxis("Mouse X") * s;
    float my = o.heliInvertPitch ? Input::GetAxis("Mouse Y") * s : -(Input::GetAxis("Mouse Y") * s);
    if (Aiming()) mx = my = 0;  // free look instead of steering
    if (o.helicopterType == MOUSE_YAW)
        return {mx * 30.0f, Input::GetAxis("Vertical"), Input::GetAxis("Horizontal") * 20.0f, my * 30.0f};
    // A scaled mouse x of 0.5 becomes a roll of 10 here, where type 1 turns it into a yaw of 15.
    return {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"), mx * 20.0f, my * 30.0f};
}

// Picks one source in order: sprinting forces 0, then the left button, the right button, and last
// the axis, which may give values in between. Positive leans left, and left wins when both buttons
// are down.
float FpsActorController::Lean() {
    if (IsSprinting())
        flotLean = 0;
    else if (isleftLean)
        flotLean = 1;
    else if (isrightLean)
        flotLean = -1;
    else
        flotLean = inputEnabled ? Input::GetAxis("Lean") : 0.0f;
    return flotLean;
}

bool FpsActorController::Crouch() {
    // In toggle mode crouchInput alone decides; the held key and the touch flag count only in hold
    // mode.
    if (OptionsUi::GetOptions().toggleCrouch) return crouchInput;
    return crouched || KeyHeld("Crouch");
}

bool FpsActorController::Aiming() {
    // The choice covers the whole right side: with toggleAim on, only aimToggle counts; with it
    // off, either the touch flag or the held button will do.
    const bool wanted = OptionsUi::GetOptions().toggleAim ? aimToggle : aiming || KeyHeld("Fire2");
    return wanted && !LoadoutUi::IsOpen();
}

bool FpsActorController::Reload() {
    return (reload || KeyHeld("Reload")) && !LoadoutUi::IsOpen();
}

bool FpsActorController::IsSprinting() {
    // Crouch() and Aiming() must not ask IsSprinting() in turn, or the calls would never end.
    if (Crouch() || Aiming() || IsReloading()) return false;
    // The key sprints only while moving forward.
    const bool key = KeyHeld("Sprint") && controller && controller->MoveInput().y > 0.1f;
    // The touch flag sprints without the forward test that the key needs; being seated rules out
    // both.
    return (sprinting || key) && actor && !actor->IsSeated();
}

bool FpsActorController::IsReloading() {
    Weapon* w = actor ? actor->activeWeapon.Get() : nullptr;
    return w && w->reloading;
}

SpawnPoint* FpsActorController::SelectedSpawnPoint() {
    // Nobody at the controls (a headless battle of bots): the player's soldier stays out.
    if (!Input::HasPlayer()) return nullptr;
    // Without a visit to the loadout screen the player has chosen nothing yet, so no spawn point
    // is offered.
    if ((GameManager::instance && GameManager::instance->spectating) || !LoadoutUi::HasBeenOpen())
        return nullptr;
    SpawnPoint* p = MinimapUi::SelectedSpawnPoint();
    // Ownership is checked at every call: a point chosen earlier and since lost to the other team
    // gives null.
    return p && actor && p->owner == actor->team ? p : nullptr;
}

Transform* FpsActorController::WeaponParent() {
    // Falls back to this object's own transform, so the result is never null.
    return weaponParent ? &weaponParent->transform() : &transform();
}

LoadoutSet FpsActorController::GetLoadout() {
    return LoadoutUi::instance ? LoadoutUi::instance->loadout : LoadoutSet{};
}

void FpsActorController::SwitchedToWeapon(Weapon* weapon) {
    // Comes before the null test because the view has to be set up for empty hands too.
    SetupWeaponFov(weapon);
    if (!weapon) return;
    // Drawn by the weapon camera alone, in front of everything, casting no shadow of its own.
    weapon->object().SetLayerRecursively(Layers::FIRST_PERSON);
    for (MeshRenderer* r : weapon->object().GetComponentsInChildren<MeshRenderer>(true))
        r->castShadows = false;
    if (PlayerFpParent* rig = fpParent.Get()) rig->SetupWeaponSight(weapon);
}

// Two flags have to change together: the motor's stops walking and jumping, this object's stops
// KeyHeld and KeyInput. The motor's lookEnabled is left alone. EnableInput is the exact reverse.
void FpsActorController::DisableInput() {
    if (FirstPersonMotor* m = controller.Get()) {
        m->SetCapsuleEnabled(false);
        m->inputEnabled = false;
    }
    inputEnabled = false;
}

void FpsActorController::EnableInput() {
    if (FirstPersonMotor* m = controller.Get()) {
        m->SetCapsuleEnabled(true);
        m->inputEnabled = true;
    }
    inputEnabled = true;
}

// Kicks the rig by the impulse and adds the snap configured for the weapon in hand. With no weapon
// the impulse still applies; with no rig nothing happens.
void FpsActorController::ApplyRecoil(const Vec3& impulse) {
    PlayerFpParent* rig = fpParent.Get();
    if (!rig) return;
    rig->ApplyRecoil(impulse);
    if (Weapon* w = actor ? actor->activeWeapon.Get() : nullptr)
        rig->ApplyWeaponSnap(w->configuration.snapMagnitude, w->configuration.snapDuration,
                             w->configuration.snapFrequency);
}

void FpsActorController::StartCrouch() {
    if (CharacterMotor* m = characterController.Get()) {
        m->crouchInput = true;
        m->SetCrouched(true);
    }
    crouching = true;
}

// Sweeps a sphere upward to look for headroom. Its centre travels 2.1 m and its radius is 0.3 m,
// so an obstacle up to about 2.4 m above the start blocks standing. On a block it returns false
// and changes nothing, so the call can be repeated.
bool FpsActorController::EndCrouch() {
    RaycastHit hit;
    const Vec3 from = actor ? actor->Position() : transform().Position();
    if (Physics::SphereCast(from, UNCROUCH_SPHERECAST_RADIUS, math::UP, hit, UNCROUCH_SPHERECAST_DISTANCE,
                            UNCROUCH_SPHERECAST_MASK))
        return false;
    crouching = false;
    ForceEndCrouch();
    return true;
}

// Stands up without checking for headroom; EndCrouch makes that check first. `crouching`, which
// drives the eye height, is not changed here.
void FpsActorController::ForceEndCrouch() {
    // A feet-origin capsule grows upward: nothing to lift.
    if (CharacterMotor* m = characterController.Get()) {
        m->crouchInput = false;
        m->SetCrouched(false);
    }
    crouchInput = false;
}

void FpsActorController::FixedUpdate() {
    // A fall or jump that lasts too long ends in a ragdoll.
    Actor* a = actor.Get();
    const bool capsule = controller && controller->CapsuleEnabled();
    // Each of these restarts the timer, so its 1.5 counts from the last step that was grounded,
    // seated or otherwise excused; one step on the ground during a long fall begins it anew. The
    // null test has to stay first, as later ones read the actor.
    if (!a || !capsule || OnGround() || a->fallenOver || a->dead || a->IsSeated()) {
        hasNotBeenGroundedAction.Start();
        return;
    }
    if (hasNotBeenGroundedAction.TrueDone()) a->FallOver();
}

// ---- on-screen buttons and the use action ------------------------------------

void FpsActorController::ReloadButton_OnClick() {
    StartRoutine(ReloadPulse());
}

// Turns a click into a wish held for one second, because Reload() is a state that gets polled and
// a click has no duration.
Routine FpsActorController::ReloadPulse() {
    reload = true;
    co_await Wait::Seconds(1.0f);
    reload = false;
}

void FpsActorController::WeaponButton_OnClick(int slot) {
    if (Actor* a = actor.Get()) a->SwitchWeapon(slot);
}

void FpsActorController::use() {
    Actor* a = actor.Get();
    if (!a) return;
    if (a->IsSeated()) {
        // The wait begins when a seat is taken, so another press shortly after getting in does not
        // throw the player out again.
        if (cannotLeaveAction.TrueDone()) a->LeaveSeat();
    } else if (a->CanEnterSeat()) {
        SampleUseRay();
    }
}

void FpsActorController::Change() {
    if (Actor* a = actor.Get()) a->SwitchSeat(seatId);
    // Advances after use: successive calls ask for seats 0, 1, 2, 3 and then 0 again. The counter
    // is separate from the seat actually occupied.
    seatId = (seatId + 1) % 4;
}

void FpsActorController::SampleUseRay() {
    Actor* a = actor.Get();
    if (!a) return;
    Vec3 origin, direction;
    // Fallen over, the ray leaves the body's centre along the third-person view, raised by 0.2 of
    // the camera's up, about 11 degrees. Otherwise it follows the first-person camera.
    if (a->fallenOver && tpCamera) {
        origin = a->CenterPosition();
        direction = tpCamera->transform().Forward() + tpCamera->transform().Up() * 0.2f;
    } else if (fpCamera) {
        origin = fpCamera->transform().Position();
        direction = fpCamera->transform().Forward();
    } else {
        return;
    }
    RaycastHit hit;
    if (!Physics::Raycast(origin, direction, hit, MAX_USE_DISTANCE, USE_LAYER_MASK)) return;
    if (!hit.collider || hit.collider->object().Layer() != Layers::SEAT) return;
    Seat* seat = hit.collider->GetComponent<Seat>();
    // The collider may sit on a child of the seat, so the parents are searched when its own object
    // has none.
    if (!seat) seat = hit.collider->GetComponentInParent<Seat>();
    // The leaving delay starts only when EnterSeat reports success; a refused seat starts no wait.
    if (seat && a->EnterSeat(seat)) cannotLeaveAction.Start();
}
