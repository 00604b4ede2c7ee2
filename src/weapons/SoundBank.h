#pragma once
// A handful of clips played one at a time on one audio source, never the same
// clip twice in a row (bullet flybys, the HUD's heal and resupply sounds).
#include <vector>

#include "platform/core/Component.h"

class AudioClip;
class AudioSource;

class SoundBank : public Component {
    FRONTLINE_COMPONENT(SoundBank, Component)
public:
    std::vector<const AudioClip*> clips;
    Ref<AudioSource> audioSource;  // none: the object's own
    int lastIndex = -1;            // -1 until the first clip is drawn

    // Plays a clip other than the last one, over whatever still plays.
    void PlayRandom();

    static void DeclareFields(FieldTable<SoundBank>& f);

protected:
    void Start() override;
};
