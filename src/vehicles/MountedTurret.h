#pragma once
// A mounted gun on a turning mount: the tower turns about its local z axis
// (yaw, no limit) and the turret tilts about its local x axis (elevation,
// within [MIN_ELEVATION, MAX_ELEVATION]), driven each frame by the user's turn
// input of at most MAX_TURN_DELTA degrees. The player's camera moves to the
// gunner's view while the player holds it.
#include "vehicles/MountedWeapon.h"

class Camera;

class MountedTurret : public MountedWeapon {
    FRONTLINE_COMPONENT(MountedTurret, MountedWeapon)
public:
    static constexpr float MAX_TURN_DELTA = 10.0f;  // degrees, longest turn input per frame
    static constexpr float MIN_ELEVATION = -40.0f;  // degrees of the turret's local x angle
    static constexpr float MAX_ELEVATION = 15.0f;
    static constexpr float AI_INPUT_GAIN = 5.0f;     // on a bot's facing in the muzzle's frame
    static constexpr float MOUSE_INPUT_GAIN = 4.0f;  // on the mouse axes times sensitivity

    Ref<Camera> camera;           // the gunner's view, or none
    Ref<Object> towerTransform;   // turned for yaw about its local z axis
    Ref<Object> turretTransform;  // tilted for elevation about its local x axis

    Vec2 GetInput() const;
    // The turn input of a mounted weapon's user (degrees, dx right and dy up):
    // none without a user; a bot's facing in the muzzle's frame × aiGain; the
    // player's mouse × sensitivity × mouseGain (dy flipped when inverted).
    static Vec2 TurnInput(const Weapon& weapon, float aiGain, float mouseGain);
    // Applies one frame's turn input (its length capped at MAX_TURN_DELTA).
    void Turn(Vec2 input);
    void Unholster() override;
    void Holster() override;
    // Shows the player the gunner's camera (`on`) or gives him his own back.
    static void SwapToGunnerCamera(Camera* gunner, bool on);

    static void DeclareFields(FieldTable<MountedTurret>& f);

protected:
    void Awake() override;  // the gunner's camera starts off
    void Update() override;
};
