#include "weapons/SoundBank.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"

void SoundBank::DeclareFields(FieldTable<SoundBank>& f) {
    f.Add("clips", &SoundBank::clips).Add("audioSource", &SoundBank::audioSource);
}

void SoundBank::Start() {
    if (!audioSource) audioSource = Ref<AudioSource>(GetComponent<AudioSource>());
    // A bank that would play on its own plays one of its clips instead. The
    // starting clip is drawn at the first play, so a bank nobody plays takes
    // nothing from the random sequence of the battle.
    if (AudioSource* a = audioSource.Get(); a && a->playOnAwake) {
        a->Stop();
        PlayRandom();
    }
}

void SoundBank::PlayRandom() {
    const int n = static_cast<int>(clips.size());
    AudioSource* a = audioSource.Get();
    if (n == 0 || !a) return;
    if (lastIndex < 0)
        lastIndex = Random::Range(0, n);
    else
        lastIndex = (lastIndex + Random::Range(1, n)) % n;
    a->PlayOneShot(clips[static_cast<size_t>(lastIndex)]);
}
