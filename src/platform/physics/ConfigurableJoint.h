#pragma once
// A joint with six degrees of freedom, each locked, limited or free, with soft
// limits and a drive toward `targetRotation` (the ragdoll's muscles, a turret
// ring). `targetRotation` is in joint space: the drive turns this body so that
// its rotation relative to the connected body, counted from the pose at
// creation and expressed in the joint frame, is the inverse of `targetRotation`.
// Angular limits are degrees about the frame's x (low..high), y (±) and z (±);
// the y limit must stay within ±90°.
#include "platform/physics/Joint.h"

class ConfigurableJoint : public Joint {
    FRONTLINE_COMPONENT(ConfigurableJoint, Joint)
public:
    enum class Motion { Locked, Limited, Free };
    struct Drive {
        float positionSpring = 0;  // N·m per rad
        float positionDamper = 0;  // N·m·s per rad
        float maximumForce = 3.4e38f;
        static void DeclareFields(FieldTable<Drive>& f);
    };
    struct Limit {
        float limit = 0;  // degrees for angles, m for the linear limit
        static void DeclareFields(FieldTable<Limit>& f) { f.Add("limit", &Limit::limit); }
    };

    Motion xMotion = Motion::Free, yMotion = Motion::Free, zMotion = Motion::Free;
    Motion angularXMotion = Motion::Free, angularYMotion = Motion::Free, angularZMotion = Motion::Free;
    Limit linearLimit;  // m, the same on each limited axis
    Limit lowAngularXLimit, highAngularXLimit, angularYLimit, angularZLimit;  // hard limits
    Drive slerpDrive;                                                         // acts on all three angles
    Quat targetRotation{1, 0, 0, 0};

    // Settings above that change after creation take effect at the next step.
    static void DeclareFields(FieldTable<ConfigurableJoint>& f);
};

template <>
struct EnumNames<ConfigurableJoint::Motion> {
    static constexpr std::array names{"Locked", "Limited", "Free"};
};
