/*
 * Sets a thrown pack moving once, leaves its flight to physics, and runs two timers on it: a
 * repeating resupply call and a per-frame check against the projectile's expiry time.
 */
#include "weapons/Ammobox.h"

#include "actors/Actor.h"
#include "match/ActorManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

void Ammobox::DeclareFields(FieldTable<Ammobox>& f) {
    f.Operation("Resupply", &Ammobox::Resupply);
}

void Ammobox::Launch(Projectile& pack) {
    if (auto* body = pack.GetComponent<Rigidbody>())
        body->SetVelocity(pack.transform().Forward() * pack.configuration.speed);
    // The call goes by name, so a pack type launched here needs its own Resupply operation. The
    // first one comes 3 s after launch, not at once.
    pack.InvokeRepeating("Resupply", RESUPPLY_RATE, RESUPPLY_RATE);
}

bool Ammobox::Expire(Projectile& pack) {
    if (Time::time <= pack.expireTime) return false;
    Destroy(pack.object());
    pack.SetEnabled(false);
    return true;
}

void Ammobox::Start() {
    Projectile::Start();
    Launch(*this);
}

void Ammobox::Update() {
    Expire(*this);  // physics alone moves the bag
}

void Ammobox::Resupply() {
    const int giver = source ? source->id : -1;
    for (Actor* a : ActorManager::AliveActorsInRange(transform().Position(), RESUPPLY_RANGE))
        a->ResupplyAmmo(giver);
}
