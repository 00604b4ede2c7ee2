/*
 * Runs TimeOfDay on a small level with a sun under "Day" and a moon and lamp under "Night", and
 * reads the results from the global RenderSettings and the lights. The fixture writes the level's
 * look first; Build then picks day or night, and the first frame starts the level. From there the
 * tests apply night vision and reset it, checking that the base look and the recorded light
 * intensities come back unchanged. ReflectionProber triggers the same switch by itself for one
 * frame, so tests that need a steady look build without it.
 */
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "environment/ReflectionProber.h"
#include "environment/TimeOfDay.h"
#include "match/GameManager.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

namespace {
// Compares each channel within 1e-5, since blended colours carry rounding error; the label tells
// which colour failed.
void ExpectColor(const Rgba& actual, const Rgba& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

// A level's time of day: a sun under "Day"; a moon and a lamp under "Night".
class TimeOfDayTest : public EngineTest {
protected:
    TimeOfDayTest() {
        gm = scene().CreateObject("managers").AddComponent<GameManager>();
        // The level's own look, as its LevelLighting authors it.
        RenderSettings& s = RenderSettings::Active();
        // Written before any TimeOfDay exists, because in day mode this look is what it captures
        // as its base.
        s.ambientSkyColor = {0.5f, 0.6f, 0.7f, 1};
        s.ambientEquatorColor = {0.4f, 0.4f, 0.4f, 1};
        s.ambientGroundColor = {0.3f, 0.2f, 0.1f, 1};
        s.fogColor = {0.7f, 0.8f, 0.9f, 1};
        s.fogDensity = 0.002f;
        s.skybox.stars = 0;

        night.sky = {0.1f, 0.2f, 0.3f, 1};
        night.equator = {0.05f, 0.05f, 0.1f, 1};
        night.ground = {0.02f, 0.02f, 0.02f, 1};
        night.fog = {0.05f, 0.06f, 0.1f, 1};
        night.fogDensity = 0.006f;
        night.skyboxMaterial.stars = 1;
    }
    // Creates the level but runs no frame, so callers must step once before checking anything. The
    // night flag is set before the component is added, so that it is there from the start.
    TimeOfDay& Build(bool nightMode, bool prober = true) {
        gm->nightMode = nightMode;
        Object& root = scene().CreateObject("TimeOfDay");
        tod = root.AddComponent<TimeOfDay>();
        tod->nightAtmosphere = night;
        if (prober) root.AddComponent<ReflectionProber>();
        Object& day = scene().CreateObject("Day", &root);
        sun = Lamp("Sun", &day, 1.2f);
        Object& nightNode = scene().CreateObject("Night", &root);
        moon = Lamp("Moon", &nightNode, 0.3f);
        lamp = Lamp("Lamp", &nightNode, 2.0f);
        return *tod;
    }
    Light* Lamp(const char* name, Object* parent, float intensity) {
        Light* l = scene().CreateObject(name, parent).AddComponent<Light>();
        l->intensity = intensity;
        return l;
    }
    bool Shown(Light* l) { return l->object().ActiveInHierarchy(); }

    // The scene owns everything these point to. All but gm stay null until Build has run.
    GameManager* gm = nullptr;
    TimeOfDay::Atmosphere night;
    TimeOfDay* tod = nullptr;
    Light *sun = nullptr, *moon = nullptr, *lamp = nullptr;
};
}  // namespace

TEST_F(TimeOfDayTest, DayCapturesTheLevelsLookAndRemembersItsLights) {
    Build(false);
    Frames(1);
    EXPECT_EQ(TimeOfDay::instance, tod);
    ExpectColor(tod->atmosphere.sky, {0.5f, 0.6f, 0.7f, 1}, "captured sky");
    ExpectColor(tod->atmosphere.fog, {0.7f, 0.8f, 0.9f, 1}, "captured fog");
    EXPECT_EQ(tod->atmosphere.fogDensity, 0.002f);
    EXPECT_TRUE(Shown(sun));
    EXPECT_FALSE(Shown(moon));
    // The moon and lamp hang under the hidden "Night" node, so the sun is the only light recorded.
    ASSERT_EQ(tod->lightIntensity.size(), 1u) << "only the lights shown at level start";
    EXPECT_EQ(tod->lightIntensity[0].light.Get(), sun);
    EXPECT_EQ(tod->lightIntensity[0].intensity, 1.2f);
}

TEST_F(TimeOfDayTest, NightAppliesTheAuthoredLookAndNightVisionReturnsToIt) {
    Build(true, false);
    Frames(1);
    EXPECT_FALSE(Shown(sun));
    EXPECT_TRUE(Shown(moon));
    // This is a reference to the live settings, so the checks below see each change without
    // fetching it again.
    const RenderSettings& s = RenderSettings::Active();
    ExpectColor(s.ambientSkyColor, night.sky, "night sky");
    EXPECT_EQ(s.fogDensity, 0.006f);
    EXPECT_EQ(s.skybox.stars, 1.0f);
    ASSERT_EQ(tod->lightIntensity.size(), 2u);

    TimeOfDay::ApplyNightvision();
    // (base + (green - base) × 0.7) × 2.1 on each ambient channel, alpha too.
    ExpectColor(s.ambientSkyColor,
                {(0.1f - 0.07f) * 2.1f, (0.2f + 0.8f * 0.7f) * 2.1f, (0.3f - 0.21f) * 2.1f, 2.1f},
                "night-vision sky");
    // Fog blends the same way without the exposure.
    ExpectColor(s.fogColor, {0.05f * 0.3f, 0.06f + 0.94f * 0.7f, 0.1f * 0.3f, 1}, "night-vision fog");
    EXPECT_EQ(s.fogDensity, 0.006f) << "density is left as it is";
    ExpectColor(tod->atmosphere.sky, night.sky, "the base look is kept");
    // Each recorded light becomes four times its intensity plus 0.4: the moon goes from 0.3 to 1.6
    // and the lamp from 2 to 8.4.
    EXPECT_NEAR(moon->intensity, 0.3f * 4 + 0.4f, 1e-6f);
    EXPECT_NEAR(lamp->intensity, 2.0f * 4 + 0.4f, 1e-6f);

    TimeOfDay::ResetAtmosphere();
    ExpectColor(s.ambientSkyColor, night.sky, "back to night, not to day");
    ExpectColor(s.fogColor, night.fog, "fog back");
    // Exact equality is possible because the recorded value is put back, not worked out by
    // reversing the formula.
    EXPECT_EQ(moon->intensity, 0.3f) << "exactly the intensity recorded at level start";
    EXPECT_EQ(lamp->intensity, 2.0f);
}

TEST_F(TimeOfDayTest, BlendBelowZeroStillAppliesTheExposure) {
    Build(false, false);
    Frames(1);
    // A blend of -1 must count as no blend: sky red is 0.5 × 1.5 = 0.75. Used as it stands, the
    // factor would push the colour away from the target, to 1.0 before exposure.
    tod->BlendAtmosphereColor({0, 1, 0, 1}, -1.0f, 0.5f);
    const RenderSettings& s = RenderSettings::Active();
    ExpectColor(s.ambientSkyColor, {0.75f, 0.9f, 1.05f, 1.5f}, "no blend, × 1.5");
    ExpectColor(s.ambientGroundColor, {0.45f, 0.3f, 0.15f, 1.5f}, "ground × 1.5");
    ExpectColor(s.fogColor, {0.7f, 0.8f, 0.9f, 1}, "fog untouched");
}

TEST_F(TimeOfDayTest, TheProbeShowsNightVisionForExactlyOneFrame) {
    Build(false);
    Frames(1);  // level start: the probe routine is waiting
    const RenderSettings& s = RenderSettings::Active();
    // Day green is 0.6 and night vision lifts it to (0.6 + 0.4 × 0.7) × 2.1 = 1.848, so a limit of
    // 1 separates the two clearly.
    auto nightVision = [&] { return s.ambientSkyColor.g > 1.0f; };
    EXPECT_FALSE(nightVision());
    Frames(1);
    EXPECT_TRUE(nightVision()) << "the second frame is drawn in night vision";
    EXPECT_NEAR(sun->intensity, 1.2f * 4 + 0.4f, 1e-6f);
    Frames(1);
    EXPECT_FALSE(nightVision());
    EXPECT_EQ(sun->intensity, 1.2f);
    // Several more frames show that the routine ends after one switch and does not repeat.
    Frames(5);
    EXPECT_FALSE(nightVision()) << "once only";
}

TEST_F(TimeOfDayTest, LateAndDestroyedLightsAreLeftAlone) {
    Build(false, false);
    Frames(1);
    Light* late = Lamp("late", nullptr, 0.7f);
    Object& sunObject = sun->object();
    // The sun was recorded on the first frame, so both calls below meet an entry whose light is
    // gone and must pass over it.
    scene().Destroy(sunObject);
    Frames(1);
    TimeOfDay::ApplyNightvision();
    // A tracked light would have risen to 0.7 × 4 + 0.4 = 3.2.
    EXPECT_EQ(late->intensity, 0.7f) << "lights made after level start are not tracked";
    TimeOfDay::ResetAtmosphere();
    EXPECT_EQ(late->intensity, 0.7f);
}

TEST_F(TimeOfDayTest, EachApplyCopiesTheSkyMaterial) {
    Build(true, false);
    Frames(1);
    // If the settings shared the material with the record, this edit would change the record too,
    // and the reset below would bring back 0.25 instead of 1.
    RenderSettings::Active().skybox.stars = 0.25f;  // an effect edits the sky in use
    EXPECT_EQ(tod->atmosphere.skyboxMaterial.stars, 1.0f) << "the authored record is not touched";
    EXPECT_EQ(tod->nightAtmosphere.skyboxMaterial.stars, 1.0f);
    TimeOfDay::ResetAtmosphere();
    EXPECT_EQ(RenderSettings::Active().skybox.stars, 1.0f);
}
