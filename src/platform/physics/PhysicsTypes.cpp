/*
 * Hands the physics component classes to TypeRegistry one by one, from a single function that
 * holds the whole list and keeps no state of its own.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"

// The list is explicit: a new component class needs its own line here, plus its header above.
void RegisterPhysicsTypes() {
    TypeRegistry::Register<Rigidbody>();
    TypeRegistry::Register<BoxCollider>();
    TypeRegistry::Register<SphereCollider>();
    TypeRegistry::Register<CapsuleCollider>();
    TypeRegistry::Register<MeshCollider>();
    TypeRegistry::Register<TerrainCollider>();
    // PhysicsWorld tracks wheels in their own WheelRecord list and casts them against the ground
    // before each Bullet step.
    TypeRegistry::Register<WheelCollider>();
    TypeRegistry::Register<ConfigurableJoint>();
    TypeRegistry::Register<HingeJoint>();
    TypeRegistry::Register<CharacterMotor>();
}
