/*
 * Takes a shell or rocket from its strike to its removal. Hit moves the object to the struck
 * point, deals direct damage to a vehicle and then calls Explode, which applies the blast, hides
 * the model and swaps the trail for the impact effect. From there delayed calls finish the job:
 * StopSmoke, then Cleanup, which destroys the object. The names given to Invoke match the
 * operations registered in DeclareFields, so they must be changed together.
 */
#include "weapons/ExplodingProjectile.h"

#include "actors/Actor.h"
#include "match/ActorManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"
#include "ui/IngameUi.h"
#include "vehicles/Seat.h"
#include "vehicles/Vehicle.h"

void ExplosionConfiguration::DeclareFields(FieldTable<ExplosionConfiguration>& f) {
    f.Add("damage", &ExplosionConfiguration::damage)
        .Add("balanceDamage", &ExplosionConfiguration::balanceDamage)
        .Add("force", &ExplosionConfiguration::force)
        .Add("damageRange", &ExplosionConfiguration::damageRange)
        .Add("damageFalloff", &ExplosionConfiguration::damageFalloff)
        .Add("balanceRange", &ExplosionConfiguration::balanceRange)
        .Add("balanceFalloff", &ExplosionConfiguration::balanceFalloff);
}

void ExplodingProjectile::DeclareFields(FieldTable<ExplodingProjectile>& f) {
    f.Add("explosionConfiguration", &ExplodingProjectile::explosionConfiguration)
        .Add("smokeTime", &ExplodingProjectile::smokeTime)
        .Add("renderers", &ExplodingProjectile::renderers)
        .Add("trailParticles", &ExplodingProjectile::trailParticles)
        .Add("impactParticles", &ExplodingProjectile::impactParticles);
    f.Operation("StopSmoke", &ExplodingProjectile::StopSmoke);
    f.Operation("Cleanup", &ExplodingProjectile::Cleanup);
}

void ExplodingProjectile::Awake() {
    audioSource = Ref<AudioSource>(GetComponent<AudioSource>());
}

bool ExplodingProjectile::Hit(const Ray&, const RaycastHit& hit) {
    transform().SetPosition(hit.point);
    bool damagedLivingVehicle = false;
    if (hit.object && hit.object->Layer() == Layers::VEHICLE) {
        if (Vehicle* v = hit.object->GetComponentInParent<Vehicle>()) {
            // A shot from inside a vehicle passes through that vehicle.
            Seat* seat = source ? source->seat.Get() : nullptr;
            if (seat && seat->GetComponentInParent<Vehicle>() == v) return false;
            // Read before Damage, which may kill the vehicle: the shot that destroys it still
            // counts as a hit, while one into a wreck does not by itself.
            damagedLivingVehicle = !v->dead;
            v->Damage(Damage(), "hit", source ? source->id : 0);
        }
    }
    bool blast = Explode(hit.point, hit.normal);
    // Direct damage and blast share one hit marker, so a shell that does both reports once.
    if ((damagedLivingVehicle || blast) && source && !source->aiControlled && IngameUi::instance)
        IngameUi::instance->Hit();
    return true;
}

bool ExplodingProjectile::Explode(const Vec3& position, const Vec3& up) {
    bool result = ActorManager::Explode(position, explosionConfiguration, source ? source->id : 0);
    transform().SetRotation(math::LookRotation(up));
    exploded = true;
    SetEnabled(false);  // no more travel or expiry
    for (auto& r : renderers)
        if (r) r->SetEnabled(false);
    StopEffect(trailParticles.Get());
    PlayEffect(impactParticles.Get());
    // Stop ends whatever the source was still playing, and the random pitch keeps repeated blasts
    // from sounding alike.
    if (AudioSource* a = audioSource.Get()) {
        a->Stop();
        a->pitch = Random::Range(0.9f, 1.1f);
        a->volume = 1.0f;
        a->Play();
    }
    end = "exploded";
    EventLog::Write("explosion", {{"pos", position}, {"by", source ? source->id : 0}, {"projectile", id}});
    // At the default smokeTime the smoke stops 8 s after the blast and the object goes 10 s later,
    // 18 s in all.
    Invoke("StopSmoke", smokeTime);
    return result;
}

void ExplodingProjectile::StopSmoke() {
    StopEffect(impactParticles.Get());
    Invoke("Cleanup", CLEANUP_TIME);
}

void ExplodingProjectile::Cleanup() {
    Destroy(object());
}
