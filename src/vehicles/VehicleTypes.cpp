#include "match/GameTypes.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "vehicles/AlternatingMountedWeapon.h"
#include "vehicles/Boat.h"
#include "vehicles/Car.h"
#include "vehicles/Helicopter.h"
#include "vehicles/CarHorn.h"
#include "vehicles/MountedCameraWeapon.h"
#include "vehicles/MountedTurret.h"
#include "vehicles/MountedWeapon.h"
#include "vehicles/Seat.h"
#include "vehicles/Tank.h"
#include "vehicles/TankTurret.h"
#include "vehicles/UnderwaterCamera.h"
#include "vehicles/Vehicle.h"
#include "vehicles/VehicleModels.h"
#include "vehicles/VehicleSpawner.h"
#include "vehicles/WaterLevel.h"

void RegisterVehicleTypes() {
    VehicleModels::RegisterAll();
    // Soldiers' hit colliders sit on bodies the animation moves (kinematic):
    // against a vehicle they would be walls it cannot push. Vehicles strike
    // soldiers by their ram sweep instead, and a seated soldier rides inside
    // his vehicle's colliders.
    Physics::IgnoreLayerCollision(Layers::HITBOX, Layers::VEHICLE);
    Physics::IgnoreLayerCollision(Layers::SEATED_HITBOX, Layers::VEHICLE);
    TypeRegistry::Register<Seat>();
    TypeRegistry::Register<Vehicle>();
    TypeRegistry::Register<Car>();
    TypeRegistry::Register<Tank>();
    TypeRegistry::Register<Boat>();
    TypeRegistry::Register<Helicopter>();
    TypeRegistry::Register<MountedWeapon>();
    TypeRegistry::Register<MountedTurret>();
    TypeRegistry::Register<MountedCameraWeapon>();
    TypeRegistry::Register<AlternatingMountedWeapon>();
    TypeRegistry::Register<TankTurret>();
    TypeRegistry::Register<CarHorn>();
    TypeRegistry::Register<VehicleSpawner>();
    TypeRegistry::Register<WaterLevel>();
    TypeRegistry::Register<UnderwaterCamera>();
}
