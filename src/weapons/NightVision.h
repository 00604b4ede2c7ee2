#pragma once
// Night-vision goggles, switched on and off instead of drawn: they tint the
// whole scene green and bright and add film grain, with a black flash while
// they switch. Only the player's goggles do anything.
#include "weapons/ToggleableItem.h"

class AudioClip;

class NightVision : public ToggleableItem {
    FRONTLINE_COMPONENT(NightVision, ToggleableItem)
public:
    static constexpr float TOGGLE_TIME = 0.5f;  // s, also the least time between switches

    Rgba blendColor{0.3f, 1, 0.4f, 1};  // authored; the atmosphere's night-vision blend is the one drawn
    const AudioClip* enableClip = nullptr;
    const AudioClip* disableClip = nullptr;
    bool enabled = false;
    _Action toggleAction{TOGGLE_TIME};
    bool overlayShown = false;  // the goggle overlay is up (the player's goggles only)

    void Equip(Actor* wielder) override;
    void Toggle() override;
    // Opacity of the switching flash now.
    float BlackOverlayAlpha() const;

    static void DeclareFields(FieldTable<NightVision>& f);

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    void PlayOnce(const AudioClip* clip);
};
