#include "match/GameTypes.h"
#include "platform/core/ComponentType.h"

void RegisterVehicleTypes() {}
