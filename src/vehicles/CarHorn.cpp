/*
 * Plays the horn from its beginning on every shot, ignoring the direction arguments, and records
 * the firing time and count.
 */
#include "vehicles/CarHorn.h"

#include "actors/Actor.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

void CarHorn::Shoot(Vec3, bool) {
    if (configuration.loud)
        if (Actor* u = user.Get()) u->Highlight();
    if (AudioSource* a = audio.Get()) {
        a->Stop();
        a->Play();
    }
    lastFired = Time::time;
    ++shotsFired;
}
