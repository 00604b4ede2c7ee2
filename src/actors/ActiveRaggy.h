#pragma once
// The physical ragdoll of a body beside its animated skeleton.
#include "platform/core/Component.h"

class ActiveRaggy : public Component {
    FRONTLINE_COMPONENT(ActiveRaggy, Component)
public:
    enum class State { Animate = 0, Ragdoll = 1, PreInterpolate = 2, Interpolate = 3 };

    static constexpr float MAXIMUM_DRIVE_FORCE = 1e13f;
    static constexpr float MAX_PROJECTION_DISTANCE = 2.0f;  // m, ground ray when getting up
    static constexpr float HALFPOINT = 0.70710677f;         // cos 45°, the upright limit

    Ref<Object> animatedObject;
    Ref<Object> ragdollObject;
    float interpolateDuration = 0.5f;  // s
    bool autoDisableColliders = true;
    State state = State::Animate;

    void SetDrive(float spring, float damping);
    void Ragdoll(const Vec3& velocity);
    void Animate();
    void StopRagdoll();
    void InstantAnimate() { StopRagdoll(); }
    bool IsRagdoll() const { return state == State::Ragdoll; }
    Vec3 Velocity() const;
    Vec3 Position() const;

    float driveSpring = 1000.0f;
    float driveDamping = 3.0f;

    static void DeclareFields(FieldTable<ActiveRaggy>& f);

private:
    Vec3 velocity_{0, 0, 0};
};
