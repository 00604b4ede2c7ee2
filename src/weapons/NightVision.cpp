/*
 * Switches a night-vision view on and off for the player and draws its screen effects. Toggle
 * flips the state, starts the switching timer and changes atmosphere, sound and noise together.
 * LateUpdate then reads that state and timer to draw the dark rings and the black flash, while
 * OnDisable undoes the atmosphere and noise if the gear goes inactive while on.
 */
#include "weapons/NightVision.h"

#include <algorithm>
#include <cmath>

#include "actors/Actor.h"
#include "environment/TimeOfDay.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/EventLog.h"
#include "platform/input/Screen.h"
#include "platform/ui/Overlay.h"
#include "player/FpsActorController.h"

void NightVision::DeclareFields(FieldTable<NightVision>& f) {
    f.Add("blendColor", &NightVision::blendColor)
        .Add("enableClip", &NightVision::enableClip)
        .Add("disableClip", &NightVision::disableClip);
}

void NightVision::Equip(Actor* wielder) {
    ToggleableItem::Equip(wielder);
    // The base Equip sets userIsPlayer, so it has to run first.
    overlayShown = userIsPlayer;
}

void NightVision::PlayOnce(const AudioClip* clip) {
    if (AudioSource* a = audio.Get(); a && clip) a->PlayOneShot(clip);
}

void NightVision::Toggle() {
    // A request made while the last switch is still running is dropped, so the flash always plays
    // out.
    if (!userIsPlayer || !toggleAction.TrueDone()) return;
    enabled = !enabled;
    toggleAction.Start();
    FpsActorController* player = FpsActorController::instance;
    if (enabled) {
        TimeOfDay::ApplyNightvision();
        PlayOnce(enableClip);
        if (player) player->EnableNoise();
    } else {
        TimeOfDay::ResetAtmosphere();
        PlayOnce(disableClip);
        if (player) player->DisableNoise();
    }
    EventLog::Write("nightvision", {{"actor", user ? user->id : 0}, {"on", enabled}});
}

float NightVision::BlackOverlayAlpha() const {
    if (toggleAction.TrueDone()) return 0.0f;
    // Full black for the first half of the switch, then a linear fade: at ratio 0.4 the value 1.2
    // is clamped to 1, at 0.75 the alpha is 0.5.
    return std::clamp((1.0f - toggleAction.Ratio()) * 2.0f, 0.0f, 1.0f);
}

void NightVision::LateUpdate() {
    if (!userIsPlayer) return;
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    if (enabled && overlayShown) {
        // The goggles' tubes: the view narrows to a soft-edged oval.
        const Vec2 c(w * 0.5f, h * 0.5f);
        // Half the screen's diagonal, the distance from the centre to a corner: about 1101 px at
        // 1920 by 1080.
        const float r = std::sqrt(w * w * 0.25f + h * h * 0.25f);
        const float outer = r * 1.6f;
        for (int i = 0; i < 4; ++i) {
            float inner = r * (0.92f + 0.05f * static_cast<float>(i));
            // The circle runs midway between the two edges with a stroke as wide as their gap, so
            // it fills inner to outer. Each pass starts further out, and the translucent layers
            // add up.
            Overlay::Circle(c, (inner + outer) * 0.5f, {0, 0.03f, 0, 0.22f}, outer - inner);
        }
    }
    if (float a = BlackOverlayAlpha(); a > 0) Overlay::FillRect(Rect(0, 0, w, h), {0, 0, 0, a});
}

void NightVision::OnDisable() {
    // Dropped or put away while on: the normal view comes back; `enabled` stays as it was.
    if (!userIsPlayer || !enabled) return;
    TimeOfDay::ResetAtmosphere();
    if (FpsActorController* player = FpsActorController::instance) player->DisableNoise();
}
