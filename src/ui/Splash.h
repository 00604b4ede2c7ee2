#pragma once
// The intro's picture and sound: black for the first second, fading in over
// the next, fading back to black over the last two seconds but one; the
// helicopter's fly-by starts 4.1 s in, its volume following a curve over the
// intro's run.
#include "match/util/Action.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"

class AudioSource;
class Image;

class Splash : public Component {
    FRONTLINE_COMPONENT(Splash, Component)
public:
    static constexpr float FLYBY_DELAY = 4.1f;  // s after the start

    Ref<Image> overlay;  // full-screen black
    Ref<AudioSource> helicopterSound;
    AnimationCurve helicopterVolume = AnimationCurve::Constant(1);
    _Action fadeInAction{2.0f};
    _Action endAction{20.0f};

    // Opacity of the black overlay for the elapsed fraction of the fade-in and
    // the seconds left of the intro.
    static float OverlayOpacity(float fadeInRatio, float secondsLeft);

    static void DeclareFields(FieldTable<Splash>& f);

protected:
    void Start() override;
    void Update() override;

private:
    void PlayFlyby();
};
