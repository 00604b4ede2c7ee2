#pragma once
// An arcade helicopter. Every physics step a drag and lift term that depends
// on how it moves against its nose acts, and, with a pilot in seat 0, a thrust
// along a slightly tilted rotor axis that always makes up most of gravity and
// control torques given as changes of angular velocity. The rotor spins up
// while a pilot sits in seat 0 (0 to 1 in 1 / ROTOR_SPEED_GAIN s) and down
// otherwise; its speed scales thrust and control. A burning helicopter keeps
// 30 % of its thrust, half its control, and tumbles with a spin drawn at
// ignition. The pilot's HelicopterInput() gives (yaw, throttle, roll, pitch).
#include "vehicles/Vehicle.h"

class MeshRenderer;

class Helicopter : public Vehicle {
    FRONTLINE_COMPONENT(Helicopter, Vehicle)
public:
    static constexpr float ROTOR_SPEED = 1000.0f;     // degrees/s of the rotor model at full speed
    static constexpr float ROTOR_SPEED_GAIN = 0.3f;   // rotor speed per second, up and down
    static constexpr float MAX_VOLUME = 0.5f;         // motor volume at full rotor speed
    static constexpr float BASE_ANGULAR_DRAG = 0.2f;  // 1/s at no speed along the wind axis
    static constexpr float BASE_DRAG = 0.05f;         // 1/s at no cross-wind speed
    static constexpr float ANGULAR_DRAG_ALONG_WIND_GAIN = 0.01f;  // 1/s per m/s along the wind axis
    static constexpr float DRAG_BROADSIDE_WIND_GAIN = 0.01f;      // 1/s per m/s across it
    static constexpr float ALONG_WIND_LIFT = 0.03f;               // m/s² up per m/s along it
    static constexpr float MANOUVERABILITY_SCALE = 0.007f;        // rad/s per step at full input
    static constexpr float WIND_AXIS_TILT = 0.15f;                // of up added to forward
    static constexpr float ROTOR_AXIS_TILT = 0.05f;               // of forward added to up
    static constexpr float HOVER_SHORTFALL = 0.5f;                // m/s² gravity compensation falls short
    static constexpr float BURNING_THRUST = 0.3f;
    static constexpr float BURNING_CONTROL = 0.5f;
    static constexpr float BURNING_SPIN = 0.025f;         // rad/s per step about the body's up axis
    static constexpr float BURNING_RANDOM_SPIN = 0.005f;  // rad/s per step, random direction
    static constexpr float MAX_ANGULAR_VELOCITY = 1.5f;   // rad/s
    static constexpr float UPSIDE_DOWN_DAMAGE = 30.0f;    // per second with a pilot
    static constexpr float GROUND_PROBE = 3.0f;           // m below the origin that counts as landed
    static constexpr float BLUR_ABOVE = 0.8f;             // rotor speed over which the blurred rotor shows
    // Skids within this of the ground with the collective not raised: she sits
    // on them (see `settled`).
    static constexpr float SETTLE_PROBE = 0.6f;  // m below the origin

    // Authored.
    Ref<Object> rotor;        // main rotor: the solid model, and as its first child the blurred one
    Ref<Object> tailRotor;    // optional: turns with the main rotor about its local x axis
    float rotorForce = 5.0f;  // m/s² of thrust per unit of throttle at full rotor speed
    float manouverability = 1.0f;
    float counterForceMultiplier = 0.3f;  // extra thrust fraction when moving against the rotor axis

    // State.
    Ref<MeshRenderer> solidRotor, blurredRotor;
    float rotorSpeed = 0.0f;  // 0 stopped .. 1 full
    bool isAirborne = false;  // nothing within GROUND_PROBE below the origin
    // On her skids with the collective down or at idle: the rotor carries none
    // of her weight and gives no control, so she sits where she landed instead
    // of gliding, nearly weightless, down the rotor's forward lean or a slope
    // and tipping over on her high centre of mass. Physics-step state.
    bool settled = false;
    Vec3 randomBurningTorque{0, 0, 0};

    // The pilot's input, each component clamped to [-1, 1]; zero without a living pilot.
    Vec4 PilotInput() const;
    // The thrust acceleration along the rotor axis (m/s²) for `throttle` at the
    // present rotor speed and velocity `v`: step 8 and 9 of the model.
    float ThrustAcceleration(float throttle, const Vec3& rotorAxis, const Vec3& v) const;
    // The rotor axis T for the body's rotation: up tilted towards the nose, its
    // vertical part cut by 5 %.
    static Vec3 RotorAxis(const Quat& rotation);
    // Whether level geometry or another body lies within `distance` below the origin (her own skids aside).
    bool GroundWithin(float distance) const;

    bool ShouldBeAvoided() override;
    void StartBurning() override;
    void Die() override;

    static void DeclareFields(FieldTable<Helicopter>& f);

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
};
