#include "match/GameTypes.h"
#include "vehicles/Seat.h"
#include "vehicles/UnderwaterCamera.h"
#include "vehicles/Vehicle.h"
#include "vehicles/WaterLevel.h"

void RegisterVehicleTypes() {
    TypeRegistry::Register<Seat>();
    TypeRegistry::Register<Vehicle>();
    TypeRegistry::Register<WaterLevel>();
    TypeRegistry::Register<UnderwaterCamera>();
}
