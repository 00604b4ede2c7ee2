#pragma once
// A moving body: its object's pose is driven by the physics step. The colliders
// on its object and below it (down to any nested Rigidbody) are its shape.
//
// Settings (the fields below) take effect at the next physics step. Velocities,
// forces and poses act at once on the simulated body. Everything here works on
// a body that is not in the world yet (disabled, or a template copy before it
// is created): velocities are kept and applied when it enters.
//
// Forces in ForceMode:
//   Force           N, over the next step, scaled by 1 / mass
//   Acceleration    m/s², over the next step, whatever the mass
//   Impulse         N·s, at once, scaled by 1 / mass
//   VelocityChange  m/s, at once, whatever the mass
// Torques likewise (N·m, rad/s², N·m·s, rad/s).
#include "platform/core/Component.h"
#include "platform/physics/PhysicsHandle.h"

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
    FRONTLINE_COMPONENT(Rigidbody, Component)
public:
    float mass = 1.0f;          // kg
    float drag = 0.0f;          // 1/s: velocity falls by 1 / (1 + drag · dt) per step
    float angularDrag = 0.05f;  // 1/s, the same for spin
    bool useGravity = true;
    bool isKinematic = false;  // moved only by MovePosition/MoveRotation or its transform
    bool freezeRotation = false;
    float maxAngularVelocity = 7.0f;  // rad/s
    bool continuous = true;  // swept collision for fast motion (projectile targets, grenades, ragdolls)

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // world, rad/s
    void SetAngularVelocity(const Vec3& w);

    // Centre of mass in the object's local frame (metres). Computed from the
    // colliders' volumes until set.
    Vec3 centerOfMass() const;
    void SetCenterOfMass(const Vec3& local);
    void ResetCenterOfMass();
    Vec3 worldCenterOfMass() const;

    Vec3 position() const;
    Quat rotation() const;
    // Teleports the body (and its object) at once; velocities are kept.
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    // Kinematic moves: the body arrives at the next physics step, with the
    // velocity that takes it there, so it pushes what it meets. On a dynamic
    // body they teleport at the next step.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);

    // Velocity of a world point moving with the body.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    static void DeclareFields(FieldTable<Rigidbody>& f);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    struct Pending {  // state held while the body is not simulated
        Vec3 velocity{0, 0, 0};
        Vec3 angularVelocity{0, 0, 0};
    };
    PhysicsHandle handle_;
    Pending pending_;
    Vec3 centerOfMass_{0, 0, 0};
    bool customCenterOfMass_ = false;
};
