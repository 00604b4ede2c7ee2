#include "match/GameTypes.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"

void RegisterVehicleTypes() {
    TypeRegistry::Register<Seat>();
    TypeRegistry::Register<Vehicle>();
}
