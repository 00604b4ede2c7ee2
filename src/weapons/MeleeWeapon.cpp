/*
 * Turns a shot into a delayed melee strike. Shoot runs the ordinary weapon shot and then Swing,
 * which schedules ShootMeleeRay after swingTime. That sweeps a sphere along the swing, finds the
 * Hurtable behind the struck Hitbox, and deals damage, plays the sound and logs the strike.
 */
#include "weapons/MeleeWeapon.h"

#include "actors/Actor.h"
#include "actors/ActorController.h"
#include "actors/Hitbox.h"
#include "actors/Hurtable.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/EventLog.h"
#include "platform/physics/Physics.h"
#include "ui/IngameUi.h"

void MeleeWeapon::DeclareFields(FieldTable<MeleeWeapon>& f) {
    f.Add("radius", &MeleeWeapon::radius)
        .Add("range", &MeleeWeapon::range)
        .Add("swingTime", &MeleeWeapon::swingTime)
        .Add("damage", &MeleeWeapon::damage)
        .Add("balanceDamage", &MeleeWeapon::balanceDamage)
        .Add("force", &MeleeWeapon::force)
        .Add("hitSound", &MeleeWeapon::hitSound);
    f.Operation("ShootMeleeRay", &MeleeWeapon::ShootMeleeRay);
}

void MeleeWeapon::Shoot(Vec3 direction, bool useMuzzleDirection) {
    Weapon::Shoot(direction, useMuzzleDirection);
    Swing();
}

void MeleeWeapon::Swing() {
    // The direction given to Shoot is not passed on: the aim is read afresh when the ray is cast,
    // so the strike follows a wielder who turns during the swing.
    Invoke("ShootMeleeRay", swingTime);
}

Vec3 MeleeWeapon::SwingOrigin() {
    return MuzzlePosition();
}

Vec3 MeleeWeapon::SwingDirection() {
    // A bot's hand is not animated toward its target: it swings where it looks.
    if (!Animated())
        if (ActorController* brain = user ? user->controller.Get() : nullptr)
            return math::Normalized(brain->FacingDirection());
    return configuration.muzzle ? configuration.muzzle->transform().Forward() : transform().Forward();
}

void MeleeWeapon::PlayOnce(const AudioClip* clip) {
    if (AudioSource* a = audio.Get(); a && clip) a->PlayOneShot(clip);
}

void MeleeWeapon::ShootMeleeRay() {
    const Vec3 direction = SwingDirection();
    RaycastHit hit;
    // A swing that meets nothing ends here, with no sound and no log entry.
    if (!Physics::SphereCast(SwingOrigin(), radius, direction, hit, range, HIT_MASK)) return;
    auto* box = hit.object ? hit.object->GetComponent<Hitbox>() : nullptr;
    Hurtable* target = box ? box->parent.Get() : nullptr;
    // Only the first thing struck counts. If it has no Hitbox, or belongs to the wielder, the
    // sweep does not go on to look behind it.
    if (!target || target == static_cast<Hurtable*>(user.Get())) return;
    HitSomething(hit.collider);
    PlayOnce(hitSound);
    // Counts contacts, whether or not they hurt.
    ++strikes;
    // A soldier struck down is credited to the striker and this weapon, as a shot would be.
    auto* soldier = dynamic_cast<Actor*>(target);
    const bool hurt =
        soldier ? soldier->DamageBy({user ? user->id : -1, object().name}, damage, balanceDamage, false,
                                    hit.point, direction, direction * force)
                : target->Damage(damage, balanceDamage, false, hit.point, direction, direction * force);
    EventLog::Write("melee", {{"actor", user ? user->id : 0}, {"weapon", object().name}, {"hurt", hurt}});
    // A blow that does no harm gives the player no hit marker, though its sound has already
    // played.
    if (hurt && userIsPlayer && IngameUi::instance) IngameUi::instance->Hit();
}

// Does nothing here; ShootMeleeRay calls it once for each accepted strike, before the sound and
// the damage.
void MeleeWeapon::HitSomething(Collider*) {}
