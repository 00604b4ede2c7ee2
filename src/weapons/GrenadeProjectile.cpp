/*
 * Moves a thrown grenade by its own integration until the fuse set in Start calls Explode. Each
 * Update adds gravity, sweeps ahead for a surface and either bounces or takes the whole step, then
 * turns the model by the current spin. Explode applies the blast, leaves a ground mark, disables
 * the component so that the movement ends, and schedules Cleanup.
 */
#include "weapons/GrenadeProjectile.h"

#include "actors/Actor.h"
#include "match/ActorManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "ui/IngameUi.h"
#include "weapons/DecalManager.h"

void GrenadeProjectile::DeclareFields(FieldTable<GrenadeProjectile>& f) {
    f.Add("explosionConfiguration", &GrenadeProjectile::explosionConfiguration)
        .Add("renderers", &GrenadeProjectile::renderers)
        .Add("explosionParticles", &GrenadeProjectile::explosionParticles)
        .Add("radius", &GrenadeProjectile::radius)
        .Add("bounciness", &GrenadeProjectile::bounciness)
        .Add("bounceDrag", &GrenadeProjectile::bounceDrag);
    f.Operation("Explode", &GrenadeProjectile::Explode);
    f.Operation("Cleanup", &GrenadeProjectile::Cleanup);
}

void GrenadeProjectile::Start() {
    // Grenades neither register with the registry nor expire: the fuse ends them.
    velocity = transform().Forward() * configuration.speed;
    rotationAxis = math::Normalized(Random::InsideUnitSphere());
    angularSpeed = ROTATION_SPEED_MAGNITUDE;
    Invoke("Explode", configuration.lifetime);
}

void GrenadeProjectile::Update() {
    const float dt = Time::deltaTime;
    // Gravity goes in before the step is computed, so the sweep tests the velocity that is really
    // used.
    velocity += Physics::gravity() * dt;
    Vec3 step = velocity * dt;
    float len = math::Length(step);
    RaycastHit hit;
    // A grenade come to rest touches the ground at the start of its sweep, which
    // the sweep does not report: a ray from its centre still finds that ground.
    const Vec3 from = transform().Position();
    // The length check protects the division by len. The sweep looks two steps ahead: at 20 m/s
    // and 0.02 s a step is 0.4 m and the sweep 0.8 m. The fallback ray starts at the centre, not
    // the surface, hence the added radius.
    if (len > 1e-6f && (Physics::SphereCast(from, radius, step / len, hit, 2.0f * len, LAYER_MASK) ||
                        Physics::Raycast(from, step / len, hit, 2.0f * len + radius, LAYER_MASK))) {
        // The extra 0.01 m keeps the sphere just clear of the surface it bounced off.
        transform().SetPosition(hit.point + hit.normal * (radius + 0.01f));
        Vec3 normalPart =
            math::SqrLength(hit.normal) < math::EPSILON ? Vec3(0.0f) : math::Project(velocity, hit.normal);
        // Taking the normal part away once would leave a slide; the bounciness share turns it
        // back. Falling at 10 m/s with 0.5 gives -10 + 15 = 5 m/s upward, and a bounceDrag of 0.2
        // then leaves 4.
        Vec3 bounced = velocity - normalPart * (1.0f + bounciness);
        Vec3 drag = bounced * bounceDrag;
        velocity = bounced - drag;
        Vec3 a = math::Normalized(math::Cross(drag, math::UP) + rotationAxis);
        // The turn below is multiplied on the right of the rotation, so the axis has to be in the
        // grenade's own frame.
        rotationAxis = transform().InverseTransformDirection(a);
        // Spin follows the speed lost in the bounce: a loss of 1 m/s gives 400 degrees/s, a faint
        // touch almost none.
        angularSpeed = -ROTATION_SPEED_MAGNITUDE * math::Length(drag);
        ++bounces;
    } else {
        transform().SetPosition(transform().Position() + step);
    }
    if (math::SqrLength(rotationAxis) > 0)
        transform().SetLocalRotation(transform().LocalRotation() *
                                     math::AngleAxis(angularSpeed * dt, rotationAxis));
}

void GrenadeProjectile::Explode() {
    Vec3 position = transform().Position();
    // The blast comes first in the condition, so it happens whoever threw the grenade; the
    // remaining tests only decide on the hit marker.
    if (ActorManager::Explode(position, explosionConfiguration, source ? source->id : 0) && source &&
        !source->aiControlled && IngameUi::instance)
        IngameUi::instance->Hit();
    transform().SetRotation(math::LookRotation(math::UP));
    RaycastHit ground;
    // A burst more than 1 m above the level leaves no mark.
    if (Physics::Raycast(position, math::DOWN, ground, 1.0f, Layers::MASK_LEVEL) && DecalManager::instance)
        DecalManager::AddDecal(ground.point, ground.normal, Random::Range(1.0f, 2.0f),
                               DecalManager::DecalType::Impact);
    exploded = true;
    SetEnabled(false);
    for (auto& r : renderers)
        if (r) r->SetEnabled(false);
    PlayEffect(explosionParticles.Get());
    if (AudioSource* a = GetComponent<AudioSource>()) {
        a->pitch = Random::Range(0.9f, 1.1f);
        a->Play();
    }
    end = "exploded";
    EventLog::Write("explosion", {{"pos", position}, {"by", source ? source->id : 0}, {"projectile", id}});
    Invoke("Cleanup", CLEANUP_TIME);
}

void GrenadeProjectile::Cleanup() {
    Destroy(object());
}
