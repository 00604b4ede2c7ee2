#pragma once
// Shells and rockets: explode where they strike and damage a struck vehicle
// directly. After the blast the object stays (hidden) while its smoke finishes.
#include <vector>

#include "weapons/Effects.h"
#include "weapons/ExplosionConfiguration.h"
#include "weapons/Projectile.h"

class AudioSource;
class MeshRenderer;
class ParticleSystem;

class ExplodingProjectile : public Projectile {
    FRONTLINE_COMPONENT(ExplodingProjectile, Projectile)
public:
    static constexpr float CLEANUP_TIME = 10.0f;  // s between the end of the smoke and removal

    using ExplosionConfiguration = ::ExplosionConfiguration;

    ExplosionConfiguration explosionConfiguration;
    float smokeTime = 8.0f;  // s
    std::vector<Ref<MeshRenderer>> renderers;
    Ref<Object> trailParticles;   // optional
    Ref<Object> impactParticles;  // the blast and smoke
    Ref<AudioSource> audioSource;
    bool exploded = false;

    virtual bool Explode(const Vec3& position, const Vec3& up);
    void StopSmoke();
    void Cleanup();

    static void DeclareFields(FieldTable<ExplodingProjectile>& f);

protected:
    void Awake() override;
    bool Hit(const Ray& ray, const RaycastHit& hit) override;
    void SpawnDecal(const RaycastHit&) override {}
};
