/*
 * Switches the light object off once the base class reports the hit consumed.
 */
#include "weapons/Rocket.h"

bool Rocket::Hit(const Ray& ray, const RaycastHit& hit) {
    if (!ExplodingProjectile::Hit(ray, hit)) return false;
    if (Object* l = light.Get()) l->SetActive(false);
    return true;
}
