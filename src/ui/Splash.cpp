/*
 * Runs the intro's black overlay and fly-by volume from two timers started together in Start,
 * whose progress Update reads each frame.
 */
#include "ui/Splash.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "ui/GotoMenu.h"

void Splash::DeclareFields(FieldTable<Splash>& f) {
    f.Add("overlay", &Splash::overlay)
        .Add("helicopterSound", &Splash::helicopterSound)
        .Add("helicopterVolume", &Splash::helicopterVolume);
    f.Operation("PlayFlyby", &Splash::PlayFlyby);
}

// A fade-in ratio of 0.75 gives 0.5, and 1.5 seconds left adds another 0.5. The sum can reach 2,
// so Update clamps it.
float Splash::OverlayOpacity(float fadeInRatio, float secondsLeft) {
    return math::Clamp01(2.0f - 2.0f * fadeInRatio) + (1.0f - math::Clamp01(secondsLeft - 1.0f));
}

void Splash::Start() {
    fadeInAction.Start();
    const GotoMenu* intro = GetScene()->FindObjectOfType<GotoMenu>();
    // Taking the length from GotoMenu ties the closing fade to its duration; without one, the
    // timer's own lifetime stands.
    endAction.StartLifetime(intro ? intro->duration : endAction.lifetime);
    // Unauthored, they are the sound on this object and its child named "Overlay".
    if (!helicopterSound) helicopterSound = GetComponent<AudioSource>();
    if (!overlay)
        if (Transform* child = transform().Find("Overlay")) overlay = child->object().GetComponent<Image>();
    Invoke("PlayFlyby", FLYBY_DELAY);
}

void Splash::PlayFlyby() {
    if (AudioSource* a = helicopterSound.Get()) a->Play();
}

void Splash::Update() {
    if (Image* o = overlay.Get())
        o->color = {0, 0, 0, math::Clamp01(OverlayOpacity(fadeInAction.Ratio(), endAction.Remaining()))};
    if (AudioSource* a = helicopterSound.Get())
        a->volume = math::Clamp01(helicopterVolume.Evaluate(endAction.Ratio()));
}
