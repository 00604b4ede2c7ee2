#pragma once
#include "weapons/ExplodingProjectile.h"

class Light;

// An exploding projectile with a light on it, switched off when it strikes.
class Rocket : public ExplodingProjectile {
    FRONTLINE_COMPONENT(Rocket, ExplodingProjectile)
public:
    Ref<Object> light;  // the object carrying the rocket's light

protected:
    bool Hit(const Ray& ray, const RaycastHit& hit) override;

public:
    static void DeclareFields(FieldTable<Rocket>& f) { f.Add("light", &Rocket::light); }
};
