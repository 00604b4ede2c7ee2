#pragma once
// A hinge: this body turns about `axis` through `anchor` relative to the
// connected body; every other motion is locked. Optional limits (degrees), a
// spring toward `spring.targetPosition` (degrees) and a motor.
#include "platform/physics/Joint.h"

class HingeJoint : public Joint {
    FRONTLINE_COMPONENT(HingeJoint, Joint)
public:
    struct Limits {
        float min = 0, max = 0;  // degrees
        static void DeclareFields(FieldTable<Limits>& f);
    };
    struct Spring {
        float spring = 0;          // N·m per rad
        float damper = 0;          // N·m·s per rad
        float targetPosition = 0;  // degrees
        static void DeclareFields(FieldTable<Spring>& f);
    };
    struct Motor {
        float targetVelocity = 0;  // degrees per second
        float force = 0;           // N·m
        static void DeclareFields(FieldTable<Motor>& f);
    };

    bool useLimits = false;
    Limits limits;
    bool useSpring = false;
    Spring spring;
    bool useMotor = false;
    Motor motor;

    // Current angle (degrees) about the axis from the pose at creation, and its rate.
    float angle() const;
    float velocity() const;  // degrees per second

    static void DeclareFields(FieldTable<HingeJoint>& f);
};
