#pragma once
// A thrown grenade: a swept sphere that bounces off the level and vehicles
// (not soldiers), tumbles, and explodes when its fuse (the configuration's
// lifetime) runs out, wherever it is.
#include <vector>

#include "platform/physics/Layers.h"
#include "weapons/ExplodingProjectile.h"

class GrenadeProjectile : public Projectile {
    FRONTLINE_COMPONENT(GrenadeProjectile, Projectile)
public:
    static constexpr int LAYER_MASK = Layers::MASK_LEVEL_AND_VEHICLES;
    static constexpr float CLEANUP_TIME = 10.0f;  // s after the blast
    static constexpr float ROTATION_SPEED_MAGNITUDE = 400.0f;

    ExplosionConfiguration explosionConfiguration;
    std::vector<Ref<MeshRenderer>> renderers;
    Ref<Object> explosionParticles;
    float radius = 0.1f;         // m
    float bounciness = 0.5f;     // restitution of the normal velocity
    float bounceDrag = 0.2f;     // fraction of the post-bounce velocity lost per bounce
    Vec3 rotationAxis{0, 0, 0};  // in the grenade's own frame
    float angularSpeed = 0;      // degrees/s
    bool exploded = false;
    int bounces = 0;

    void Explode();
    void Cleanup();

    static void DeclareFields(FieldTable<GrenadeProjectile>& f);

protected:
    void Start() override;
    void Update() override;
};
