#include "weapons/DecalManager.h"

void DecalManager::InitMeshes() {}
