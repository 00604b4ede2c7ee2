#pragma once
// The player's body: an upright capsule moved by swept collision tests, not by
// the rigid-body solver. Its object's position is the bottom of the capsule
// (the feet); its rotation is the look yaw.
//
// Each Step: walking or running toward the move input (accelerating on the
// ground, weaker control in the air), jumping from the ground, gravity, then
// Move(): push-out of overlaps, a collide-and-slide sweep of up to
// MAX_SWEEP_ITERATIONS, stepping up obstacles no taller than `stepHeight`
// (up, forward, down: it lands only on walkable ground), walls taken as
// vertical while grounded so they are never climbed, slopes walkable up to
// `slopeLimit` and slid down beyond it, and snapping down to the ground on
// the way down slopes and stairs.
//
// The navigation mesh derives its agent from DEFAULT_STEP_HEIGHT,
// DEFAULT_SLOPE_LIMIT, DEFAULT_RADIUS and DEFAULT_HEIGHT, so bots and the
// player agree on what is walkable.
#include "platform/core/Component.h"
#include "platform/physics/Layers.h"

class CharacterMotor : public Component {
    FRONTLINE_COMPONENT(CharacterMotor, Component)
public:
    static constexpr float DEFAULT_RADIUS = 0.4f;        // m
    static constexpr float DEFAULT_HEIGHT = 1.8f;        // m
    static constexpr float DEFAULT_STEP_HEIGHT = 0.45f;  // m
    static constexpr float DEFAULT_SLOPE_LIMIT = 45.0f;  // degrees
    static constexpr int MAX_SWEEP_ITERATIONS = 8;
    static constexpr float SKIN_WIDTH = 0.02f;  // m kept between the capsule and what it touches

    // Bits of collisionFlags(): what the last Move touched.
    static constexpr int COLLIDED_SIDES = 1;
    static constexpr int COLLIDED_ABOVE = 2;
    static constexpr int COLLIDED_BELOW = 4;

    float radius = DEFAULT_RADIUS;
    float height = DEFAULT_HEIGHT;  // m, standing
    float crouchHeight = 1.15f;     // m
    float stepHeight = DEFAULT_STEP_HEIGHT;
    float slopeLimit = DEFAULT_SLOPE_LIMIT;  // degrees
    float walkSpeed = 3.2f;                  // m/s
    float runSpeed = 5.5f;                   // m/s
    float crouchSpeed = 1.6f;                // m/s
    float jumpSpeed = 4.6f;                  // m/s upward at take-off (about 1.1 m high)
    float groundAcceleration = 30.0f;        // m/s² toward the wished velocity
    float airAcceleration = 4.0f;            // m/s²
    float gravityScale = 1.0f;
    float eyeHeight = 1.62f;  // m above the feet when standing (scaled when crouched)
    int collisionMask = Layers::MASK_LEVEL_AND_VEHICLES;
    float minPitch = -85.0f, maxPitch = 85.0f;  // degrees, negative looks up
    bool simulate = true;                       // Step(deltaTime) in every Update from the inputs below

    // Inputs, set by the brain each frame.
    Vec2 moveInput{0, 0};  // x right, y forward in the look yaw's frame; length clamped to 1
    bool runInput = false;
    bool jumpInput = false;    // jumps from the ground (again at each landing while held)
    bool crouchInput = false;  // crouches; standing up waits for head room

    // One simulation step of `dt` seconds from the inputs.
    void Step(float dt);
    // Moves the capsule by `displacement` with collision (no gravity, no input);
    // returns the COLLIDED_* bits.
    int Move(const Vec3& displacement);
    // Places the feet at `position` with no collision test; keeps the velocity.
    void Teleport(const Vec3& position);

    // Look: yaw turns the body (degrees about up, positive turns right), pitch
    // tilts the view (degrees, clamped to minPitch..maxPitch, positive looks down).
    void Look(float deltaYaw, float deltaPitch);
    void SetLook(float yaw, float pitch);
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    Quat ViewRotation() const;  // yaw then pitch
    Vec3 EyePosition() const;

    // Crouch now, or stand up if there is room; false when standing is blocked.
    bool SetCrouched(bool crouched);
    bool CanStand() const;
    bool isCrouched() const { return crouched_; }
    float currentHeight() const { return crouched_ ? crouchHeight : height; }

    bool isGrounded() const { return grounded_; }
    Vec3 groundNormal() const { return groundNormal_; }
    Vec3 velocity() const { return velocity_; }
    void SetVelocity(const Vec3& v) { velocity_ = v; }
    int collisionFlags() const { return flags_; }

    static void DeclareFields(FieldTable<CharacterMotor>& f);

protected:
    void Awake() override;
    void Update() override;

private:
    struct Shape;
    bool PushOut();
    Vec3 SlideMove(const Vec3& start, const Vec3& displacement, bool grounded, float stepTop, int& flags,
                   bool& hitSteep) const;
    bool FindGround(const Vec3& feet, float maxDrop, float& drop, Vec3& normal,
                    Vec3* contact = nullptr) const;
    bool Walkable(const Vec3& normal) const;

    Vec3 velocity_{0, 0, 0};
    Vec3 groundNormal_{0, 1, 0};
    float groundHeight_ = 0;  // m, height of the ground contact under the feet
    float yaw_ = 0, pitch_ = 0;
    int flags_ = 0;
    bool grounded_ = false;
    bool crouched_ = false;
};
