/*
 * Steers the missile by setting its velocity and leaves the rest of each step to Rocket::Update.
 * Until thrustStartAction is done it coasts on the velocity from Start; then Ignite turns on the
 * light, trail and sound, and DesiredVelocity gives the velocity to steer toward. The flags diving
 * and missing are set along the way and are not cleared here, so the phases only move forward.
 */
#include "weapons/JavelinMissile.h"

#include <algorithm>

#include "actors/Actor.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/EventLog.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

void JavelinMissile::DeclareFields(FieldTable<JavelinMissile>& f) {
    f.Add("ejectSpeed", &JavelinMissile::ejectSpeed)
        .Add("damage", &JavelinMissile::damage)
        .Add("divingDamage", &JavelinMissile::divingDamage)
        .Add("flightSound", &JavelinMissile::flightSound);
}

JavelinMissile::Phase JavelinMissile::CurrentPhase() const {
    if (!thrustEnabled) return Phase::Ejected;
    // Tested before diving, which is still true after a miss.
    if (missing) return Phase::Missing;
    return diving ? Phase::Dive : Phase::Cruise;
}

void JavelinMissile::Start() {
    Rocket::Start();
    Vec3 shooter = source ? source->Velocity() : Vec3(0.0f);
    // Nine tenths of the shooter's own motion is carried over, so a launch from a moving vehicle
    // drifts with it.
    velocity = transform().Forward() * ejectSpeed + shooter * 0.9f;
    thrustStartAction.Start();
    inaccurateDiveAction.Start();
    if (Object* l = light.Get()) l->SetActive(false);
    StopEffect(trailParticles.Get());
}

void JavelinMissile::StartDiving() {
    diving = true;
    cannotMissDiveAction.Start();
    EventLog::Write("missile",
                    {{"by", source ? source->id : 0}, {"phase", "dive"}, {"pos", transform().Position()}});
}

void JavelinMissile::Ignite() {
    if (Object* l = light.Get()) l->SetActive(true);
    PlayEffect(trailParticles.Get());
    if (AudioSource* a = GetComponent<AudioSource>(); a && flightSound) a->PlayOneShot(flightSound);
    thrustEnabled = true;
}

Vec3 JavelinMissile::DesiredVelocity(const Vec3& t, const Vec3& p) {
    const float speed = configuration.speed;
    if (!diving) {
        Vec3 h = t - p;
        h.y = 0;
        const float horizontal = math::Length(h);
        h = horizontal > 1e-5f ? h / horizontal : Vec3(0.0f);
        // Below 197 m the upward share is 3 against 1 forward, a climb of about 72°. It fades over
        // the last 3 m and is zero from 200 m up, where flight is level.
        Vec3 w = math::Normalized(h + math::UP * std::clamp(TARGET_ALTITUDE - p.y, 0.0f, 3.0f)) * speed;
        if (horizontal < DIVE_DISTANCE) StartDiving();
        return w;
    }
    const Vec3 d = math::Normalized(t - p);
    const Vec3 v = math::Normalized(velocity);
    // A negative product means the target lies behind the direction of flight. It counts as a miss
    // only for a vehicle target and after the first second of the dive.
    if (target && cannotMissDiveAction.Done() && math::Dot(t - p, velocity) < 0) {
        missing = true;
        EventLog::Write("missile", {{"by", source ? source->id : 0}, {"phase", "missing"}, {"pos", p}});
    }
    // Subtracting part of the current heading steers past the target line, which cancels sideways
    // drift sooner.
    return math::Normalized(d - v * VELOCITY_COMPENSATION) * speed;
}

void JavelinMissile::Update() {
    if (!exploded && thrustStartAction.TrueDone()) {
        if (!thrustEnabled) Ignite();
        const Vec3 t = target ? target->transform().Position() : targetPoint;
        const Vec3 p = transform().Position();
        const float dt = Time::deltaTime;
        if (!missing) {
            const Vec3 w = DesiredVelocity(t, p);
            // Tested again because DesiredVelocity may have just declared the miss; gravity then
            // takes over in this same frame.
            if (!missing) velocity = math::MoveTowards(velocity, w, ACCELERATION * dt);
        }
        if (missing) velocity += Physics::gravity() * dt;
        // Above 0.8 the nose is within about 37° of straight down. A missile that levels out goes
        // back to the ordinary damage.
        const bool steep = diving && math::Dot(transform().Forward(), math::DOWN) > 0.8f;
        configuration.damage = steep ? divingDamage : damage;
        if (math::SqrLength(velocity) > 1e-6f)
            transform().SetRotation(
                math::RotateTowards(transform().Rotation(), math::LookRotation(velocity), TURN_SPEED * dt));
    }
    Rocket::Update();
}
