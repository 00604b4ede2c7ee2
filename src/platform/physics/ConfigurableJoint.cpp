/*
 * Registers the joint's motions, limits, drive and target rotation by name in the field tables.
 */
#include "platform/physics/ConfigurableJoint.h"

void ConfigurableJoint::Drive::DeclareFields(FieldTable<Drive>& f) {
    f.Add("positionSpring", &Drive::positionSpring)
        .Add("positionDamper", &Drive::positionDamper)
        .Add("maximumForce", &Drive::maximumForce);
}

void ConfigurableJoint::DeclareFields(FieldTable<ConfigurableJoint>& f) {
    // The anchor, axes and connected body are absent here because Joint::DeclareFields registers
    // them. slerpDrive goes in as one field, whose spring, damper and force cap are listed by
    // Drive::DeclareFields above.
    f.Add("xMotion", &ConfigurableJoint::xMotion)
        .Add("yMotion", &ConfigurableJoint::yMotion)
        .Add("zMotion", &ConfigurableJoint::zMotion)
        .Add("angularXMotion", &ConfigurableJoint::angularXMotion)
        .Add("angularYMotion", &ConfigurableJoint::angularYMotion)
        .Add("angularZMotion", &ConfigurableJoint::angularZMotion)
        .Add("linearLimit", &ConfigurableJoint::linearLimit)
        .Add("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
        .Add("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
        .Add("angularYLimit", &ConfigurableJoint::angularYLimit)
        .Add("angularZLimit", &ConfigurableJoint::angularZLimit)
        .Add("slerpDrive", &ConfigurableJoint::slerpDrive)
        .Add("targetRotation", &ConfigurableJoint::targetRotation);
}
