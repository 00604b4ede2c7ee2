#pragma once
#include <string>
// A simulated shot: moves every frame under gravity, finds what it hits with a
// ray cast twice its step ahead, and applies the hit — damage through hit
// colliders with drop-off over the distance travelled, an impulse to struck
// bodies, an impact decal on level geometry, the player's hit marker and the
// bullet fly-by.
#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Ray.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RaycastHit.h"

class Actor;

class Projectile : public Component {
    FRONTLINE_COMPONENT(Projectile, Component)
public:
    static constexpr float PASS_PLAYER_MAX_SOUND_DISTANCE = 15.0f;  // m
    static constexpr int LEVEL_LAYER = Layers::LEVEL;               // only hits on it leave an impact decal
    static constexpr int RAGDOLL_LAYER = Layers::RAGDOLL;
    static constexpr int HIT_MASK = Layers::MASK_ALL_BUT_SEATS;  // every layer but the seats'
    static constexpr float PIERCING_RANGE = 2.0f;                // m behind a "Piercable" surface

    struct Configuration {
        float speed = 300.0f;        // m/s
        float impactForce = 200.0f;  // impulse to struck bodies and soldiers
        float lifetime = 2.0f;       // s
        float damage = 70.0f;
        float balanceDamage = 60.0f;
        float impactDecalSize = 0.2f;  // m
        bool piercing = false;
        bool makesFlybySound = false;
        float flybyPitch = 1.0f;
        float dropoffEnd = 300.0f;  // m that maps to the end of the drop-off curve
        AnimationCurve damageDropOff = AnimationCurve::Constant(1.0f);

        static void DeclareFields(FieldTable<Configuration>& f);
    };

    Configuration configuration;
    Vec3 velocity{0, 0, 0};  // m/s
    float expireTime = 0;
    Ref<Actor> source;
    std::string weaponName;       // catalogue name of the weapon that fired it, for the death line
    int64_t id = 0;               // the weapon numbers its shots in the event log
    const char* end = "expired";  // how it ended, logged when it goes: "hit", "impact", "exploded"
    bool travellingTowardsPlayer = false;
    float travelDistance = 0;  // m, speed × time, however gravity bends the path

    float DamageDropOff() const;
    virtual float Damage() { return DamageDropOff() * configuration.damage; }
    virtual float BalanceDamage() { return DamageDropOff() * configuration.balanceDamage; }

    static void DeclareFields(FieldTable<Projectile>& f);
    static int64_t NextId();
    static void ResetIds();

protected:
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    virtual void Travel(const Vec3& delta);
    // True when the projectile is consumed and must not move on.
    virtual bool Hit(const Ray& ray, const RaycastHit& hit);
    virtual void SpawnDecal(const RaycastHit& hit);
    void FlybyTest(const Vec3& before);
    static Actor* Player();
};
