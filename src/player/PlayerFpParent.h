#pragma once
// The first-person view rig. It sits on a node under the camera parent (the
// node the motor pitches with the look); its first child carries the held
// weapon. On top of the motor's walking and looking it animates what the
// player sees: the weapon's bob while walking, its sway when the view turns or
// the body moves up and down, recoil on two damped springs, the per-shot snap,
// camera kicks and screen shakes, leaning of head and weapon, the zoom when
// aiming, and the move of the weapon from the hip to the sights.
//
// Frame: Update moves and turns the rig node and zooms; LateUpdate (after the
// player's look is final) places the head for the lean, rolls and kicks the
// camera and moves the weapon parent.
#include "match/util/Action.h"
#include "platform/core/Component.h"
#include "player/Spring.h"

class Actor;
class Camera;
class FirstPersonMotor;
class Weapon;

class PlayerFpParent : public Component {
    FRONTLINE_COMPONENT(PlayerFpParent, Component)
public:
    static constexpr float CAMERA_HIP_FOV = 60;  // degrees
    static constexpr float CAMERA_AIM_FOV = 45;  // degrees
    static constexpr float FOV_SPEED = 150;      // declared; the zoom runs at fovSpeed
    static constexpr float POSITION_SPRING = 150;
    static constexpr float POSITION_DRAG = 10;
    static constexpr float MAX_POSITION_OFFSET = 0.2f;  // m per axis
    static constexpr int POSITION_SPRING_ITERAIONS = 8;
    static constexpr float ROTATION_SPRING = 70;
    static constexpr float ROTATION_DRAG = 6;
    static constexpr float MAX_ROTATION_OFFSET = 15;  // degrees per axis
    static constexpr float ROTATION_IMPULSE_GAIN = 100;
    static constexpr int ROTATION_SPRING_ITERAIONS = 8;
    static constexpr float CAMERA_KICK_MULTIPLIER = 0.7f;
    static constexpr float WEAPON_EXTRA_PITCH = 0.1f;            // share of the view pitch
    static constexpr float LEAN_MAX_HEAD_OFFSET = 0.4f;          // m
    static constexpr float LEAN_MAX_WEAPON_OFFSET_LEFT = 0.3f;   // m, lean <= 0
    static constexpr float LEAN_MAX_WEAPON_OFFSET_RIGHT = 0.1f;  // m, lean > 0
    static constexpr float LEAN_MAX_CAMERA_ROLL_ANGLE = 3;       // degrees
    static constexpr float LEAN_MAX_ROLL_ANGLE = 12;             // degrees, the weapon
    static constexpr float LEAN_HEAD_SPHERECAST_RADIUS = 0.3f;   // m
    static constexpr float SCREENSHAKE_WEAPON_SHAKE = 0.1f;
    static constexpr float SCREENSHAKE_ITERATION_TIME = 0.17f;          // s
    static constexpr float WALK_OFFSET_MAGNITUDE_AIMING = 0.003f;       // m
    static constexpr float WALK_OFFSET_MAGNITUDE = 0.06f;               // m
    static constexpr float WALK_OFFSET_MAGNITUDE_CHANGE_SPEED = 0.06f;  // m/s
    static constexpr float WEAPON_MOVE_SPEED = 2;                       // m/s of the weapon parent
    static constexpr float AIM_SIGHT_DISTANCE = 0.3f;    // m ahead of the eye the grip sits when aimed
    static constexpr float AIM_EYE_ABOVE_SIGHT = 0.03f;  // m the eye sits above the weapon's top

    static inline PlayerFpParent* instance = nullptr;

    Ref<Camera> fpCamera;
    Ref<Object> fpCameraParent;  // parent of fpCamera
    Ref<FirstPersonMotor> fpsController;
    Ref<Actor> actor;
    Vec3 localOrigin{0, 0, 0};
    Spring positionSpring, rotationSpring;  // m, degrees
    Ref<Object> movementProbe;              // the rig node's parent
    Vec3 lastPosition{0, 0, 0}, lastRotation{0, 0, 0};
    Ref<Object> weaponParent;  // first child of the rig node
    Vec3 weaponParentOrigin{0, 0, 0};
    Vec3 kickEuler{0, 0, 0};  // degrees, already × CAMERA_KICK_MULTIPLIER
    _Action fpKickAction{0.2f};
    _Action weaponSnapAction{0.5f};
    float weaponSnapMagnitude = 0.5f;
    float weaponSnapFrequency = 5;
    float lean = 0;      // written every frame by the player's controller
    float fovRatio = 0;  // 0 hip, 1 aimed
    float fovSpeed = 5;  // per second
    bool aiming = false;
    bool screenshake = false;
    RoutineId screenshakeRoutine{};
    float verticalFov = CAMERA_HIP_FOV;  // from the options' horizontal field of view
    float normalFov = CAMERA_HIP_FOV;
    float zoomFov = CAMERA_AIM_FOV;
    float walkOffsetMagnitude = 0;  // m
    float extraPitch = 0;
    // The camera that draws the held weapon over the view: same eye, same zoom.
    Ref<Camera> weaponCamera;
    // m the held weapon's top stands above its grip; the aimed weapon puts it
    // just below the eye.
    float sightHeight = 0.1f;

    void SetupVerticalFov(float horizontalFov);
    void SetAimFov(float zoom);
    void SetFov(float normal, float zoom);
    void Aim() { aiming = true; }
    void StopAim() { aiming = false; }
    void ApplyRecoil(const Vec3& impulse);
    void ApplyWeaponSnap(float magnitude, float duration, float frequency);
    void KickCamera(float x, float y, float z);
    void KickCamera(const Vec3& e) { KickCamera(e.x, e.y, e.z); }
    void ApplyScreenshake(float magnitude, int iterations);
    // Reads the sight height off the weapon's model.
    void SetupWeaponSight(Weapon* weapon);

    // The camera's field of view the zoom gives now.
    float CurrentFov() const;
    // Where the weapon parent heads now (its local position target).
    Vec3 WeaponTarget() const;

    static void DeclareFields(FieldTable<PlayerFpParent>& f);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Routine Screenshake(float magnitude, int iterations);
    void LeanHead();
};
