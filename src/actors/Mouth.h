#pragma once
// A soldier's mouth: it mouths random syllables in words of four to seven by
// shifting the face texture of its mesh (shapes at (0, 0), (0, 0.25),
// (0, 0.5), (0, 0.75); the last is also the idle mouth).
#include "platform/core/Component.h"

class MeshRenderer;

class Mouth : public Component {
    FRONTLINE_COMPONENT(Mouth, Component)
public:
    static constexpr float PHONEME_TIME = 0.1f;     // s per syllable
    static constexpr float WORD_PAUSE_TIME = 0.3f;  // s between words
    static constexpr int MIN_PHONEMES_PER_WORD = 4;
    static constexpr int MAX_PHONEMES_PER_WORD = 8;  // exclusive

    int phonemesPerWord = 4;
    int lastPhoneme = 0;  // 0..3
    Ref<MeshRenderer> material;

    void AutoTalk();  // (re)starts the talking
    // A shape other than the last one.
    void RandomPhoneme();
    void Idle();
    void ForceIdle();  // stops talking, idle mouth

    static void DeclareFields(FieldTable<Mouth>& f);

protected:
    void Awake() override;
    void Start() override { AutoTalk(); }

private:
    Routine Talk();
    void Show(int shape);
    RoutineId talking_{};
};
