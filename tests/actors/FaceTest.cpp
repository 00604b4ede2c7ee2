// The face: eyes that blink for a fifth of a second now and then, a mouth that
// never shows one syllable twice in a row.
#include "GameTest.h"
#include "actors/Eyes.h"
#include "actors/Mouth.h"
#include "platform/render/MeshRenderer.h"

using FaceTest = GameTest;

TEST_F(FaceTest, EyesBlinkBrieflyAndStayShutWhenForced) {
    Object& o = scene().CreateObject("Eyes");
    MeshRenderer* r = o.AddComponent<MeshRenderer>();
    Eyes* eyes = o.AddComponent<Eyes>();
    Frames(1);
    float closedSince = -1, longest = 0;
    int blinks = 0;
    while (Time::time < 40.0f) {
        Frames(1);
        if (!eyes->IsOpen()) {
            if (closedSince < 0) {
                closedSince = Time::time;
                ++blinks;
            }
            longest = std::max(longest, Time::time - closedSince);
        } else {
            closedSince = -1;
        }
    }
    EXPECT_GE(blinks, 40 / 8) << "at least one blink every 8 s";
    EXPECT_LE(blinks, 40 / 2 + 1);
    EXPECT_LE(longest, Eyes::BLINK_TIME + 1.5f / 60.0f);
    eyes->ForceCloseEye();
    RunUntil(Time::time + 10.0f);
    EXPECT_FALSE(eyes->IsOpen());
    EXPECT_FLOAT_EQ(r->material.textureOffset.x, 0.5f);
    eyes->AutoUpdateEye();
    Frames(1);
    EXPECT_TRUE(eyes->IsOpen());
}

TEST_F(FaceTest, TheMouthNeverShowsOneSyllableTwiceInARow) {
    Object& o = scene().CreateObject("Mouth");
    MeshRenderer* r = o.AddComponent<MeshRenderer>();
    Mouth* mouth = o.AddComponent<Mouth>();
    Frames(1);
    float last = -1;
    int changes = 0, idles = 0;
    while (Time::time < 20.0f) {
        Frames(1);
        const float shape = r->material.textureOffset.y;
        if (shape == last) continue;
        ++changes;
        if (shape == 0.75f) ++idles;
        last = shape;
        EXPECT_GE(mouth->phonemesPerWord, Mouth::MIN_PHONEMES_PER_WORD);
        EXPECT_LT(mouth->phonemesPerWord, Mouth::MAX_PHONEMES_PER_WORD);
    }
    // Words of 4 to 7 syllables at 0.1 s and a 0.3 s pause: 20 s hold 20 to 30 words.
    EXPECT_GT(changes, 100);
    EXPECT_GE(idles, 10);
    // Syllable after syllable, the shape always changes.
    for (int i = 0; i < 1000; ++i) {
        const float before = r->material.textureOffset.y;
        mouth->RandomPhoneme();
        ASSERT_NE(r->material.textureOffset.y, before) << i;
    }
    mouth->ForceIdle();
    RunUntil(Time::time + 2.0f);
    EXPECT_FLOAT_EQ(r->material.textureOffset.y, 0.75f);
}
