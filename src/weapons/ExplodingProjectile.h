#pragma once
// Shells and rockets: explode where they strike and damage a struck vehicle
// directly. After the blast the object stays (hidden) while its smoke finishes.
#include <vector>

#include "weapons/Effects.h"
#include "weapons/Projectile.h"

class AudioSource;
class MeshRenderer;
class ParticleSystem;

class ExplodingProjectile : public Projectile {
    FRONTLINE_COMPONENT(ExplodingProjectile, Projectile)
public:
    static constexpr float CLEANUP_TIME = 10.0f;  // s between the end of the smoke and removal

    struct ExplosionConfiguration {
        float damage = 300.0f;         // health damage at the centre
        float balanceDamage = 300.0f;  // balance damage at the centre
        float force = 500.0f;          // impulse at the centre
        float damageRange = 6.0f;      // m; normalises damageFalloff; vehicles beyond take nothing
        AnimationCurve damageFalloff = AnimationCurve::Linear(0, 1, 1, 0);
        float balanceRange = 9.0f;  // m; soldiers within are affected
        AnimationCurve balanceFalloff = AnimationCurve::Linear(0, 1, 1, 0);

        static void DeclareFields(FieldTable<ExplosionConfiguration>& f);
    };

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
