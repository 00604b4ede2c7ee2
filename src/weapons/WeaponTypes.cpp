#include "match/GameTypes.h"
#include "weapons/DecalManager.h"

void RegisterWeaponTypes() {
    TypeRegistry::Register<DecalManager>();
}
