/*
 * Keeps a running count of the decals requested through AddDecal.
 */
#include "weapons/DecalManager.h"

void DecalManager::InitMeshes() {}
void DecalManager::CreateBloodDrop(const Vec3&, const Vec3&, int) {}
void DecalManager::AddDecal(const Vec3&, const Vec3&, float, DecalType) {
    ++decalsAdded;
}
