/*
 * Supplies the default Damage, which refuses every hit unless a subclass overrides it.
 */
#include "actors/Hurtable.h"

bool Hurtable::Damage(float, float, bool, const Vec3&, const Vec3&, const Vec3&) {
    return false;
}
