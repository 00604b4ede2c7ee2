#include "match/GameTypes.h"
#include "platform/core/ComponentType.h"
#include "vehicles/UnderwaterCamera.h"
#include "vehicles/WaterLevel.h"

void RegisterVehicleTypes() {
    TypeRegistry::Register<WaterLevel>();
    TypeRegistry::Register<UnderwaterCamera>();
}
