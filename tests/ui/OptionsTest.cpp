// The stored settings: keys, defaults, clamping, the two density keys, and the
// options screen as an editor that saves, cancels and survives a restart.
#include <cmath>

#include "GameTest.h"
#include "TempFolder.h"
#include "platform/audio/AudioMixer.h"
#include "platform/input/Screen.h"
#include "platform/render/QualitySettings.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Ui.h"
#include "ui/OptionsUi.h"

namespace {
// Swaps whole stores on one folder to play a restart of the program. Quality level, mixer volume
// and cached options are static and outlive a test, so both ends of the fixture reset them.
class OptionsTest : public GameTest {
protected:
    OptionsTest() {
        Screen::Reset();
        OptionsUi::Invalidate();
        // The quality level decides which density key is read, so it is put at its default before
        // any options are loaded.
        QualitySettings::SetQualityLevel(QualitySettings::DEFAULT_LEVEL);
        Use(std::make_unique<SettingsStore>(folder.path().string()));
    }
    ~OptionsTest() override {
        SettingsStore::SetCurrent(nullptr);
        OptionsUi::Invalidate();
        QualitySettings::SetQualityLevel(QualitySettings::DEFAULT_LEVEL);
        AudioMixer::Main().SetFloat("volume", 0);
    }
    // A store on the test's folder, as a new run of the program would open it.
    void Use(std::unique_ptr<SettingsStore> s) {
        // The assignment destroys the former store, so the new one is made current straight after
        // it. Invalidate() comes last: the next GetOptions() then reads the new store and not the
        // cached values.
        store = std::move(s);
        SettingsStore::SetCurrent(store.get());
        OptionsUi::Invalidate();
    }
    // Adds a further screen at each call. Within this class the plain name Screen means this
    // method, but Screen::Reset() still finds the platform's, as a name before :: is looked up
    // without regard to functions.
    OptionsUi& Screen() {
        Object& o = scene().CreateObject("Options");
        OptionsUi* ui = o.AddComponent<OptionsUi>();
        Frames(1);
        return *ui;
    }

    // Has to stand before the store, which is then destroyed first, while its folder still exists.
    TempFolder folder{"options"};
    std::unique_ptr<SettingsStore> store;
};
}  // namespace

TEST_F(OptionsTest, FreshInstallReadsTheDefaults) {
    const OptionsUi::Options& o = OptionsUi::GetOptions();
    EXPECT_FLOAT_EQ(o.mouseSensitivity, 0.5f);
    EXPECT_FLOAT_EQ(o.sniperMultiplier, 0.3f);
    EXPECT_EQ(o.helicopterType, 1);
    EXPECT_FLOAT_EQ(o.helicopterSensitivity, 0.5f);
    EXPECT_TRUE(o.heliInvertThrottle);
    EXPECT_TRUE(o.hitmarkers);
    EXPECT_EQ(o.difficulty, 1);
    EXPECT_FLOAT_EQ(o.vegetationDensity, 0.5f);
    EXPECT_FLOAT_EQ(o.vegetationDistance, 0.7f);
    EXPECT_FLOAT_EQ(o.masterVolume, 1.0f);
    EXPECT_FLOAT_EQ(o.fieldOfView, 90.0f);
    for (bool off : {o.mouseInvert, o.heliInvertPitch, o.heliInvertYaw, o.heliInvertRoll, o.autoReload,
                     o.toggleAim, o.toggleCrouch})
        EXPECT_FALSE(off);
    // Load() reads the store directly, without the cache behind GetOptions(), so the change of
    // level shows at once: the density default is 0 here and 0.5 at the default level.
    QualitySettings::SetQualityLevel(1);
    EXPECT_FLOAT_EQ(OptionsUi::Options::Load().vegetationDensity, 0.0f) << "fast quality starts with none";
    EXPECT_EQ(OptionsUi::Settings().size(), 18u) << "18 rows: one density key per quality class";
}

TEST_F(OptionsTest, StoredValuesAreClampedWhenRead) {
    struct Case {
        const char* key;
        float stored;
        float read;
    };
    // Some settings have a floor only: mouse sensitivity 0.01 is raised to 0.05, but 1.7 stays.
    // Volume, distance and density are held to 0 to 1, and field of view and helicopter
    // sensitivity come back as stored.
    const Case cases[] = {{"mouse sensitivity", 0.01f, 0.05f}, {"sniper multiplier", -3, 0.05f},
                          {"mouse sensitivity", 1.7f, 1.7f},   {"vegetation distance", 1.5f, 1},
                          {"master volume", -0.2f, 0},         {"vegetation density", 4, 1},
                          {"field of view", 140, 140},         {"helicopter sensitivity 2", 0.01f, 0.01f}};
    for (const Case& c : cases) {
        store->DeleteAll();
        store->SetFloat(c.key, c.stored);
        OptionsUi::Options o = OptionsUi::Options::Load();
        // Stays -99, and so fails, if no setting has the row's key.
        float read = -99;
        // Finds the field through the settings table. std::get throws if the setting is not a
        // float, so only float keys belong in the cases.
        for (const OptionsUi::Setting& s : OptionsUi::Settings())
            if (std::string(s.key) == c.key) read = o.*std::get<float OptionsUi::Options::*>(s.field);
        EXPECT_FLOAT_EQ(read, c.read) << c.key << " stored as " << c.stored;
    }
    // Booleans are true only for exactly 1.
    for (int stored : {0, 1, 2, -1}) {
        // One of these defaults to true and the other to false, so a stored 2 or -1 reading as
        // false in both shows that it does not fall back to the default.
        store->SetInt("hitmarkers2", stored);
        store->SetInt("mouse invert", stored);
        OptionsUi::Options o = OptionsUi::Options::Load();
        EXPECT_EQ(o.hitmarkers, stored == 1) << stored;
        EXPECT_EQ(o.mouseInvert, stored == 1) << stored;
    }
}

TEST_F(OptionsTest, EachQualityClassKeepsItsOwnDensity) {
    // Levels 4 and 3 share one density key, and level 0 uses the fast one. The 0.9 saved at level
    // 4 must not show at level 0, and the 0.2 saved there must not disturb it.
    QualitySettings::SetQualityLevel(4);
    OptionsUi::Options o = OptionsUi::Options::Load();
    o.vegetationDensity = 0.9f;
    o.Save();
    QualitySettings::SetQualityLevel(0);
    EXPECT_FLOAT_EQ(OptionsUi::Options::Load().vegetationDensity, 0.0f);
    o.vegetationDensity = 0.2f;
    o.Save();
    EXPECT_FLOAT_EQ(store->GetFloat("fast vegetation density", -1), 0.2f);
    QualitySettings::SetQualityLevel(3);
    EXPECT_FLOAT_EQ(OptionsUi::Options::Load().vegetationDensity, 0.9f);
}

TEST_F(OptionsTest, VolumeAndFieldOfViewFormulas) {
    // The three results fit 1 − 80^(1 − v): 1 − 1 = 0 at full volume, 1 − 80 = −79 at none, and 1
    // − 8.944 = −7.944 at half.
    EXPECT_NEAR(OptionsUi::VolumeDecibels(1), 0.0f, 1e-5f);
    EXPECT_NEAR(OptionsUi::VolumeDecibels(0), -79.0f, 1e-4f);
    EXPECT_NEAR(OptionsUi::VolumeDecibels(0.5f), -7.944f, 1e-3f);
    // Stored before the screen is made, because it is the creation that has to apply it to the
    // mixer.
    store->SetFloat("master volume", 0.5f);
    OptionsUi& ui = Screen();
    float db = 0;
    ASSERT_TRUE(AudioMixer::Main().GetFloat("volume", db));
    EXPECT_NEAR(db, -7.944f, 1e-3f) << "the screen applies the stored volume when created";
    ui.masterVolume->SetValue(0);  // a moved slider takes effect at once
    ASSERT_TRUE(AudioMixer::Main().GetFloat("volume", db));
    EXPECT_NEAR(db, -79.0f, 1e-3f);
}

// Save stores the widgets and a restart reads them back; Cancel returns every
// widget to the stored value and applies it again.
TEST_F(OptionsTest, SaveSurvivesARestartAndCancelRestores) {
    OptionsUi& ui = Screen();
    EXPECT_FALSE(OptionsUi::IsOpen()) << "hidden when created";
    OptionsUi::Show();
    ui.mouseSensitivity->SetValue(1.25f);
    ui.toggleCrouch->SetIsOn(true);
    ui.difficulty->SetValue(OptionsUi::DIFFICULTY_HARD);
    ui.fieldOfView->SetValue(75);
    EXPECT_FLOAT_EQ(OptionsUi::GetOptions().mouseSensitivity, 1.25f) << "previewed at once";
    ui.Save();
    EXPECT_FALSE(OptionsUi::IsOpen());

    // A second store on the same folder sees only what Save() brought to disk, so the checks below
    // cannot pass on values left in memory.
    Use(std::make_unique<SettingsStore>(folder.path().string()));  // the next run
    OptionsUi::Options o = OptionsUi::GetOptions();
    EXPECT_FLOAT_EQ(o.mouseSensitivity, 1.25f);
    EXPECT_TRUE(o.toggleCrouch);
    EXPECT_EQ(o.difficulty, OptionsUi::DIFFICULTY_HARD);
    EXPECT_FLOAT_EQ(o.fieldOfView, 75);
    EXPECT_EQ(store->GetInt("toggle crouch", -1), 1);

    // Sets the widgets to the stored values first, so that the three changes below are the only
    // ones Cancel() has to undo.
    ui.Load();
    ui.masterVolume->SetValue(0.1f);
    ui.mouseInvert->SetIsOn(true);
    ui.helicopterType->SetValue(2);
    ui.Cancel();
    EXPECT_FLOAT_EQ(ui.masterVolume->Value(), 1.0f);
    EXPECT_FALSE(ui.mouseInvert->IsOn());
    EXPECT_EQ(ui.helicopterType->Value(), 1);
    EXPECT_FLOAT_EQ(ui.mouseSensitivity->Value(), 1.25f);
    // Starts at -1 so that a failed read cannot pass for the expected 0 dB.
    float db = -1;
    AudioMixer::Main().GetFloat("volume", db);
    EXPECT_NEAR(db, 0.0f, 1e-4f) << "cancel applies the stored volume again";
    // The key may be absent or hold 1, but the previewed 0.1 must not have reached the store.
    EXPECT_FALSE(store->HasKey("master volume") && store->GetFloat("master volume", 1) != 1.0f);
}

TEST_F(OptionsTest, NewestScreenReplacesTheOlderAndPagesSwitch) {
    OptionsUi& first = Screen();
    // The Ref turns false once its object is destroyed. The plain reference `first` does not, so
    // it must not be used after the second screen is made.
    Ref<Object> older(&first.object());
    OptionsUi& second = Screen();
    Frames(1);
    EXPECT_FALSE(older) << "the older screen's object is gone";
    EXPECT_EQ(OptionsUi::instance, &second);
    EXPECT_TRUE(second.vegetationDensity->object().ActiveInHierarchy());
    second.ShowPage(2);
    // Asks about the hierarchy because a page is switched as a whole: the slider goes out of sight
    // with the page it lies on.
    EXPECT_FALSE(second.vegetationDensity->object().ActiveInHierarchy());
    EXPECT_TRUE(second.heliInvertRoll->object().ActiveInHierarchy());
}
