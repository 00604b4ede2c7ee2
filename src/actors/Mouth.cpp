/*
 * Makes a face appear to talk by stepping its texture offset through four mouth shapes. A looping
 * routine shows a run of random shapes, rests on the idle one and starts the next word, until it
 * is stopped through its stored id.
 */
#include "actors/Mouth.h"

#include "platform/core/Random.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

void Mouth::DeclareFields(FieldTable<Mouth>& f) {
    f.Add("phonemesPerWord", &Mouth::phonemesPerWord).Add("material", &Mouth::material);
}

void Mouth::Awake() {
    if (!material) material = Ref<MeshRenderer>(GetComponent<MeshRenderer>());
    if (MeshRenderer* r = material.Get(); r && !r->sharedMaterial.empty()) {
        r->material = MaterialLibrary::Get(r->sharedMaterial);
        r->sharedMaterial.clear();
    }
}

void Mouth::AutoTalk() {
    if (talking_) StopRoutine(talking_);
    talking_ = StartRoutine(Talk());
}

Routine Mouth::Talk() {
    for (;;) {
        // The upper bound is exclusive, so a word has 4 to 7 syllables and lasts 0.4 to 0.7 s
        // before the pause.
        phonemesPerWord = Random::Range(MIN_PHONEMES_PER_WORD, MAX_PHONEMES_PER_WORD);
        for (int i = 0; i < phonemesPerWord; ++i) {
            RandomPhoneme();
            co_await Wait::Seconds(PHONEME_TIME);
        }
        Idle();
        co_await Wait::Seconds(WORD_PAUSE_TIME);
    }
}

void Mouth::RandomPhoneme() {
    // A step of 1 to 3 modulo 4 can never return to the same shape: from 3 it reaches 0, 1 or 2.
    lastPhoneme = (lastPhoneme + Random::Range(1, 4)) % 4;
    Show(lastPhoneme);
}

void Mouth::Idle() {
    Show(3);
}

void Mouth::ForceIdle() {
    if (talking_) StopRoutine(talking_);
    talking_ = {};
    Idle();
}

void Mouth::Show(int shape) {
    if (MeshRenderer* r = material.Get())
        r->material.textureOffset = {0.0f, 0.25f * static_cast<float>(shape)};
}
