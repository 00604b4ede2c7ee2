/*
 * Checks the render settings that belong to the current scene, and the quality level that is
 * shared by the whole process. Settings are read through Active, which gives a fresh record after
 * a scene change and takes authored values when a lighting component wakes. Screen tints build up
 * on that record, and the sun is picked from the scene's lights at each query. The quality case
 * has to restore the level it found.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/render/LevelLighting.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"

class RenderSettingsTest : public EngineTest {};

TEST_F(RenderSettingsTest, EachSceneStartsFromTheDefaultsAndLevelLightingAuthorsIt) {
    RenderSettings::Active().fogDensity = 0.05f;
    engine.scenes.ResetToEmpty("next");
    EXPECT_EQ(RenderSettings::Active().fogDensity, RenderSettings{}.fogDensity)
        << "a new scene, a new record";

    Object& o = scene().CreateObject("lighting");
    // Wakes at once with untouched settings, so the scene must still show the defaults.
    LevelLighting* authored = o.AddComponent<LevelLighting>();
    EXPECT_EQ(RenderSettings::Active().fogDensity, RenderSettings{}.fogDensity);
    // Fields are normally read from content before the component wakes; set them on a prototype.
    Object& proto = scene().CreateObject("proto");
    proto.SetActive(false);
    LevelLighting* l = proto.AddComponent<LevelLighting>();
    l->settings.fogDensity = 0.01f;
    l->settings.ambientSkyColor = {0.1f, 0.2f, 0.3f, 1};
    // Waking is the moment at which the authored values reach the active record.
    proto.SetActive(true);
    EXPECT_EQ(RenderSettings::Active().fogDensity, 0.01f);
    EXPECT_EQ(RenderSettings::Active().ambientSkyColor, Rgba(0.1f, 0.2f, 0.3f, 1));
    (void)authored;
}

TEST_F(RenderSettingsTest, ScreenTintsComposeInCallOrder) {
    RenderSettings::TintScreen({1, 0, 0, 0.5f});
    RenderSettings::TintScreen({0, 0, 1, 0.5f});
    // Blue at half over red at half: coverage 0.75, colour 2/3 blue and 1/3 red
    // (what drawing the two tints one after the other gives).
    Rgba t = RenderSettings::Active().screenTint;
    // Coverage is 1 - 0.5 × 0.5 = 0.75. Blue contributes 0.5 of that and red the remaining 0.25,
    // which gives 2/3 and 1/3 once divided by the coverage.
    EXPECT_NEAR(t.a, 0.75f, 1e-5f);
    EXPECT_NEAR(t.r, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(t.g, 0.0f, 1e-5f);
    EXPECT_NEAR(t.b, 2.0f / 3.0f, 1e-5f);
    RenderSettings::TintScreen({0, 1, 0, 0});
    EXPECT_NEAR(RenderSettings::Active().screenTint.a, 0.75f, 1e-5f) << "a clear tint changes nothing";
}

TEST_F(RenderSettingsTest, SunIsTheChosenLightElseTheBrightestDirectionalOne) {
    auto light = [&](const char* name, LightType type, float intensity) {
        Light* l = scene().CreateObject(name).AddComponent<Light>();
        l->type = type;
        l->intensity = intensity;
        return l;
    };
    // Without a directional light there is no sun, so callers must be ready for null.
    EXPECT_EQ(RenderSettings::Active().Sun(), nullptr);
    Light* dim = light("dim", LightType::Directional, 0.3f);
    Light* bright = light("bright", LightType::Directional, 1.2f);
    // The strongest of the three, but a point light, so it must not be chosen.
    light("lamp", LightType::Point, 5.0f);
    EXPECT_EQ(RenderSettings::Active().Sun(), bright);
    RenderSettings::Active().sun = dim;
    EXPECT_EQ(RenderSettings::Active().Sun(), dim);
    // The sun field still names this light; the query passes over it and falls back to the
    // brightest.
    dim->SetEnabled(false);
    EXPECT_EQ(RenderSettings::Active().Sun(), bright) << "a disabled chosen sun gives way";
}

TEST(QualitySettingsTest, LevelsClampAndNameTheirBudgets) {
    // The level outlives the test, so it is put back at the end for those that run later.
    const int saved = QualitySettings::GetQualityLevel();
    QualitySettings::SetQualityLevel(-3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::Current().shadowMapSize, 0) << "the fastest level has no shadows";
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::MAX_LEVEL);
    EXPECT_EQ(QualitySettings::FindLevel("Good"), 3);
    // An unknown name gives -1, which SetQualityLevel would clamp to level 0, so callers should
    // test for it first.
    EXPECT_EQ(QualitySettings::FindLevel("Ultra"), -1);
    QualitySettings::SetQualityLevel(saved);
}
