#include "environment/SceneryCamera.h"
#include "match/GameTypes.h"

void RegisterEnvironmentTypes() {
    TypeRegistry::Register<SceneryCamera>();
}
