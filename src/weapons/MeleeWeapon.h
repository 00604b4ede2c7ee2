#pragma once
// A swing: each shot strikes, a moment later, the first soldier within reach
// in front of the muzzle (a swept sphere against the hit colliders).
#include "weapons/Weapon.h"

class AudioClip;
class Collider;

class MeleeWeapon : public Weapon {
    FRONTLINE_COMPONENT(MeleeWeapon, Weapon)
public:
    static constexpr int HIT_MASK = 66816;  // layers 8, 10 and 16: the hit colliders

    float radius = 0.4f;      // m, of the swept sphere
    float range = 2.0f;       // m
    float swingTime = 0.15f;  // s from the shot to the strike
    float damage = 55.0f;
    float balanceDamage = 150.0f;
    float force = 100.0f;  // impulse along the swing
    const AudioClip* hitSound = nullptr;
    int strikes = 0;  // soldiers struck since created

    void Shoot(Vec3 direction, bool useMuzzleDirection) override;
    Projectile* SpawnProjectile(const Vec3&) override { return nullptr; }
    // The strike, a swing time after the shot.
    void Swing();
    virtual void ShootMeleeRay();
    virtual void HitSomething(Collider* collider);

    static void DeclareFields(FieldTable<MeleeWeapon>& f);

protected:
    Vec3 SwingOrigin();
    Vec3 SwingDirection();
    void PlayOnce(const AudioClip* clip);
};
