#pragma once
// The player's brain: the contract's answers for the one soldier a person
// drives. It reads the touch controls (buttons found by name, the look drag
// areas), the keys, mouse and gamepad through the named bindings, feeds the
// first-person motor, and owns the player's cameras and view rig: first person
// on foot and in seats, third person while ragdolled or dead, the hurt
// feedback, and the death -> loadout -> respawn cycle.
//
// The first-person motor's capsule has its origin at the feet, where a
// centre-origin capsule would stand half its height higher: the placements
// below put the capsule's centre where a centre-origin one would go (so a
// spawn at a point stands on it), and standing up from a crouch needs no lift.
//
// Sections: FpsActorController.cpp (creation, the frame, input, the
// contract's answers, the use action); FpsCameras.cpp (cameras, seats,
// ragdoll, death and respawn, hurt feedback and hearing).
#include <array>
#include <map>
#include <string>

#include "actors/ActorController.h"
#include "match/util/Action.h"
#include "platform/audio/AudioMixer.h"
#include "weapons/LoadoutSet.h"

class Button;
class Camera;
class CharacterMotor;
class FirstPersonMotor;
class MeshRenderer;
class PlayerFpParent;
class RectTransform;
class RotationBtn;
class SoundBank;

class FpsActorController : public ActorController {
    FRONTLINE_COMPONENT(FpsActorController, ActorController)
public:
    static constexpr float BASE_SENSITIVITY = 4;                 // declared; not read
    static constexpr float DEATH_TO_LOADOUT_TIME = 2;            // s
    static constexpr int USE_LAYER_MASK = 2048;                  // layer 11, seat colliders
    static constexpr float MAX_USE_DISTANCE = 3;                 // m
    static constexpr float SEAT_CAMERA_OFFSET_UP = 0.85f;        // m
    static constexpr float SEAT_CAMERA_OFFSET_FORWARD = 0.2f;    // m
    static constexpr float EXIT_VEHICLE_PAD_UP = 0.8f;           // m
    static constexpr float HELICOPTER_FOV = 75;                  // degrees
    static constexpr float HELICOPTER_ZOOM_FOV = 50;             // degrees
    static constexpr float DEFAULT_FOV = 60;                     // degrees, declared
    static constexpr float DEFAULT_ZOOM_FOV = 45;                // degrees, aim without a weapon
    static constexpr float CAMERA_RETURN_SPEED = 400;            // degrees/s, a locked seat view recentring
    static constexpr float FINE_AIM_FOV = 30;                    // degrees; below it the sniper sensitivity
    static constexpr float CROUCH_HEIGHT = 0.5f;                 // m, capsule
    static constexpr float STAND_HEIGHT = 1.8f;                  // m, capsule
    static constexpr float UNCROUCH_SPHERECAST_RADIUS = 0.3f;    // m
    static constexpr float UNCROUCH_SPHERECAST_DISTANCE = 2.1f;  // m
    static constexpr int UNCROUCH_SPHERECAST_MASK = 4097;        // layers 0 and 12
    static constexpr int CAMERA_LAYER_MASK = 4097;               // layers 0 and 12
    static constexpr float CROUCH_CAMERA_SPEED = 3;  // m/s the eye moves to and from crouching height
    static constexpr float NOISE_GRAIN = 0.35f;      // film grain of the cameras' noise effect
    static constexpr float REPORT_PERIOD = 1.0f;     // s between "player" lines in the event log

    enum class CameraMode { FirstPerson, ThirdPerson, Off };

    static inline FpsActorController* instance = nullptr;
    static inline int playerTeam = -1;

    // Authored.
    Ref<Camera> fpCamera;
    Ref<Camera> tpCamera;
    Ref<Camera> weaponCamera;  // draws the held weapon over fpCamera's picture
    Ref<PlayerFpParent> fpParent;
    Ref<Object> weaponParent;
    Ref<SoundBank> bulletFlybySoundbank;
    AudioMixerRef mixer;
    AudioMixerSnapshot defaultMix, deafMix;

    // Found when created.
    Ref<Object> fpCameraParent;
    Ref<CharacterMotor> characterController;
    Ref<FirstPersonMotor> controller;
    std::vector<Ref<MeshRenderer>> thirdpersonRenderers;
    Vec3 fpCameraParentOffset{0, 0, 0};
    Vec3 actorLocalOrigin{0, 0, 0};

    bool inputEnabled = true;
    bool aimToggle = false;
    bool crouching = false;
    bool mouseViewLocked = false;
    _Action cannotLeaveAction{1.0f};
    _Action hasNotBeenGroundedAction{1.5f};
    _Action sprintCannotFireAction{0.2f};
    bool crouchInput = false;

    // On-screen controls, found by name.
    std::array<Ref<Button>, 5> weaponButtons;
    Ref<Object> shootButton, aimButton, sprintButton, crouchButton, c1Button, c2Button;
    Ref<Button> reloadButton;
    bool fireing = false, aiming = false, sprinting = false, crouched = false;
    bool isleftLean = false, isrightLean = false, reload = false;
    float flotLean = 0;
    std::map<int, std::string> activeTouches;
    Ref<RotationBtn> rotationBtn1, rotationBtn2;
    Ref<Button> addAmmo;
    int seatId = 0;

    // ---- the contract ----
    Vec3 FacingDirection() override;
    bool UseMuzzleDirection() override { return true; }
    Vec3 Velocity() override;
    bool OnGround() override;
    bool Fire() override;
    bool ProjectToGround() override { return false; }
    Vec3 SwimInput() override;
    Vec2 CarInput() override;
    Vec4 HelicopterInput() override;
    float Lean() override;
    bool Crouch() override;
    bool Aiming() override;
    bool Reload() override;
    bool IsSprinting() override;
    SpawnPoint* SelectedSpawnPoint() override;
    Transform* WeaponParent() override;
    LoadoutSet GetLoadout() override;
    bool IsGroupedUp() override { return false; }
    void SwitchedToWeapon(Weapon* weapon) override;
    void ReceivedDamage(float damage, float balanceDamage, const Vec3& point, const Vec3& direction,
                        const Vec3& force) override;
    void DisableInput() override;
    void EnableInput() override;
    void StartSeated(Seat* seat) override;
    void EndSeated(const Vec3& exitPosition, const Quat& flatFacing) override;
    void StartRagdoll() override;
    void GettingUp() override;
    void EndRagdoll() override;
    void Die() override;
    void SpawnAt(const Vec3& position) override;
    void ApplyRecoil(const Vec3& impulse) override;
    void StartCrouch() override;
    bool EndCrouch() override;

    // ---- input and actions ----
    bool IsReloading();
    Camera* ActiveCamera();
    void ForceEndCrouch();
    void StartFireing() { fireing = !fireing; }
    void StartAiming() { aiming = !aiming; }
    void StartSprinting() { sprinting = !sprinting; }
    void StartCrouching() { crouched = !crouched; }
    void leftLean() { isleftLean = !isleftLean; }
    void RightLean() { isrightLean = !isrightLean; }
    void ReloadButton_OnClick();
    void WeaponButton_OnClick(int slot);
    void use();
    void Change();
    void AddAmmoButton_OnClick() {}
    void SampleUseRay();

    // ---- cameras (FpsCameras.cpp) ----
    void FirstPersonCamera();
    void ThirdPersonCamera();
    void EnableCameras() { FirstPersonCamera(); }
    void DisableCameras();
    CameraMode Mode() const { return cameraMode_; }
    void DisableAudioListener();
    void EnableNoise();
    void DisableNoise();
    void UpdateThirdPersonCamera(bool forceUseActorPosition);
    void HideFpModel();
    void ShowFpModel();
    void SetupWeaponFov(Weapon* weapon);
    void OpenLoadoutWhileDead();
    void OpenLoadout();
    void CloseLoadout();
    void Deafen();
    void Undeafen();
    void BulletFlyby(const Vec3& position, float pitch);

    static void DeclareFields(FieldTable<FpsActorController>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void FindControls();
    void TouchButtons();
    void KeyInput();
    void UpdateLookSensitivity();
    void UpdateSeatView();
    void UpdateCrouchCamera();
    void ToggleSlowMotion();
    // A "player" line while the player's soldier is alive: where it stands and looks.
    void Report();
    // Keys, mouse and gamepad read only while input is enabled.
    bool KeyHeld(const char* button) const;
    Routine ReloadPulse();
    void SetCameraMode(CameraMode mode);
    // Puts the capsule's centre where a centre-origin capsule at `centre` would be.
    void PlaceCapsuleCentre(const Vec3& centre);

    CameraMode cameraMode_ = CameraMode::Off;
    float noise_ = 0;
    float nextReport_ = 0;  // game time of the next "player" line
};
