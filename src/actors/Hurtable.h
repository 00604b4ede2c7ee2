#pragma once
#include "platform/core/Component.h"

// Anything that can be damaged and has a team (0 blue, 1 red, -1 or other: none).
class Hurtable : public Component {
    FRONTLINE_COMPONENT(Hurtable, Component)
public:
    int team = 0;

    // True when the damage was taken; the base takes none.
    virtual bool Damage(float healthDamage, float balanceDamage, bool piercing, const Vec3& point,
                        const Vec3& direction, const Vec3& impactForce);

    static void DeclareFields(FieldTable<Hurtable>& f) { f.Add("team", &Hurtable::team); }
};
