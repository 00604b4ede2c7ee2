#pragma once
// The ears: sounds are heard from the most recently enabled listener's pose.
// `volume` scales everything (the options' master volume goes through the
// mixer instead). With no listener nothing is heard, though sources keep time.
#include "platform/core/Component.h"

class AudioListener : public Component {
    FRONTLINE_COMPONENT(AudioListener, Component)
public:
    static inline float volume = 1;  // 0..1, every sound

    // The listener sounds are heard from, or null.
    static AudioListener* Active();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;  // listener gain; sounds nobody owns follow the mixer
};
