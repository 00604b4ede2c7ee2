/*
 * Leaves a thrown kit's launch and expiry to the helpers in Ammobox and heals the soldiers around
 * it.
 */
#include "weapons/Medipack.h"

#include "actors/Actor.h"
#include "match/ActorManager.h"
#include "weapons/Ammobox.h"

void Medipack::DeclareFields(FieldTable<Medipack>& f) {
    f.Add("reducedLifetimePerResupply", &Medipack::reducedLifetimePerResupply);
    f.Operation("Resupply", &Medipack::Resupply);
}

void Medipack::Start() {
    Projectile::Start();
    Ammobox::Launch(*this);
}

void Medipack::Update() {
    Ammobox::Expire(*this);  // physics alone moves the kit
}

void Medipack::Resupply() {
    const int giver = source ? source->id : -1;
    // Soldiers whom ResupplyHealth turns down cost nothing; three healed in one pass bring the
    // expiry 15 s nearer at the default.
    for (Actor* a : ActorManager::AliveActorsInRange(transform().Position(), RESUPPLY_RANGE))
        if (a->ResupplyHealth(giver)) expireTime -= reducedLifetimePerResupply;
}
