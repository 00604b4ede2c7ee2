// The HUD's counters and effects, and the pause menu that stops game time.
#include "GameTest.h"
#include "TempFolder.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Time.h"
#include "platform/input/BindingTable.h"
#include "platform/render/TextureLibrary.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/IngameMenuUi.h"
#include "ui/IngameUi.h"
#include "ui/MinimapUi.h"
#include "ui/OptionsUi.h"

namespace {
// Builds a HUD in code on one object, with its settings kept in a folder of the test's own. The
// tests call its methods directly or press keys, then step frames and read the widgets' fields.
class HudTest : public GameTest {
protected:
    HudTest() {
        SettingsStore::SetCurrent(&store);
        OptionsUi::Invalidate();
        // The name matters: the map key test finds this object by it.
        Object& root = scene().CreateObject("HUD");
        root.AddComponent<Canvas>();
        hud = root.AddComponent<IngameUi>();
        menu = root.AddComponent<IngameMenuUi>();
        Frames(1);
    }
    // Pausing changes the time scale and the mixer's pitch, which are static and outlive the
    // fixture. They are put back here, so that a test ending early while paused does not hand on a
    // stopped clock, with which RunUntil would loop forever.
    ~HudTest() override {
        SettingsStore::SetCurrent(nullptr);
        OptionsUi::Invalidate();
        Time::timeScale = 1;
        Time::fixedDeltaTime = 1.0f / 60.0f;
        AudioMixer::Main().SetFloat("pitch", 1);
    }
    // One frame with the key down and one with it up, so two calls in a row count as two presses.
    void KeyFrame(Key key) {
        Input::SetKey(key, true);
        InputFrames(1);
        Input::SetKey(key, false);
        InputFrames(1);
    }

    // Declared before the store because the store's path comes from it, and destroyed after it.
    TempFolder folder{"hud"};
    SettingsStore store{folder.path().string()};
    IngameUi* hud = nullptr;
    IngameMenuUi* menu = nullptr;
};
}  // namespace

TEST_F(HudTest, CountersShowWhatTheyAreGiven) {
    struct Case {
        int current, spare;
        const char *shownCurrent, *shownSpare;
    };
    // A marker text, to show whether a call leaves the spare counter alone.
    hud->spareAmmo->text = "before";
    // Some negative spare counts are special: -3 keeps the old text, -2 shows the infinity sign
    // and -1, here with -1 in the magazine too, gives empty text. The -3 case has to come first,
    // while the marker is still there.
    for (const Case& c : {Case{5, -3, "5", "before"}, Case{30, -2, "30", "/∞"}, Case{-1, -1, "", ""},
                          Case{12, 90, "12", "/90"}, Case{0, 0, "0", "/0"}}) {
        hud->SetAmmoText(c.current, c.spare);
        EXPECT_EQ(hud->currentAmmo->text, c.shownCurrent) << c.current << ", " << c.spare;
        EXPECT_EQ(hud->spareAmmo->text, c.shownSpare) << c.current << ", " << c.spare;
    }
    // Health is rounded up, so 0.01 shows as 1 and the counter does not read 0 while some health
    // is left.
    for (auto [value, shown] :
         std::vector<std::pair<float, const char*>>{{99.2f, "100"}, {100, "100"}, {0.01f, "1"}, {0, "0"}}) {
        hud->SetHealth(value);
        EXPECT_EQ(hud->health->text, shown) << value;
    }
    // The setters above wrote their texts although the canvas was off, so the HUD can be filled
    // before it is shown.
    EXPECT_FALSE(hud->canvas->Enabled()) << "hidden until the player spawns";
    hud->Show();
    EXPECT_TRUE(hud->canvas->Enabled());
}

TEST_F(HudTest, HitSoundsAreSpacedAndFollowTheOption) {
    IngameUi::Hit();
    RunUntil(Time::time + 0.1f);
    IngameUi::Hit();
    EXPECT_EQ(hud->hitSounds, 1) << "two hits 0.1 s apart play one sound";
    RunUntil(Time::time + 0.1f);
    // Only 0.1 s after the second hit, yet it sounds. The gap is counted from the last sound
    // played, about 0.2 s ago, and not from the last hit.
    IngameUi::Hit();
    EXPECT_EQ(hud->hitSounds, 2);
    // The cross shows, fading, for 0.3 s after the hit.
    auto cross = [&] {
        // Takes the most opaque part of the cross, so a result of 0 means that no part found can
        // be seen.
        float a = 0;
        for (Image* part : hud->hitmarker->object().GetComponentsInChildren<Image>())
            a = std::max(a, part->color.a);
        return a;
    };
    RunUntil(Time::time + 0.2f);
    EXPECT_GT(cross(), 0.2f);
    // Now 0.35 s after the last hit, just past the end of the fade.
    RunUntil(Time::time + 0.15f);
    EXPECT_EQ(cross(), 0.0f);
    store.SetInt("hitmarkers2", 0);
    // The option was written straight to the store and not through the options screen, so the
    // options have to be told to read again.
    OptionsUi::Invalidate();
    // Waits well beyond the gap between sounds, so the unchanged count below is due to the option
    // and not to the spacing.
    RunUntil(Time::time + 0.5f);
    IngameUi::Hit();
    EXPECT_EQ(hud->hitSounds, 2) << "hit markers switched off";
}

TEST_F(HudTest, VignetteStaysUnderItsIntensityAndEndsWithItsRun) {
    hud->ShowVignette(0.8f, 6);
    const float start = Time::time;
    float peak = 0;
    Rgba first = hud->VignetteColor(0);
    EXPECT_NEAR(first.g, 0.5f, 1e-5f) << "pink at the start";
    // Runs 0.2 s past the 6 s asked for, so the checks after the loop see the finished effect.
    while (Time::time < start + 6.2f) {
        Frames(1);
        const Rgba c = hud->VignetteColor(hud->vignetteAction.Ratio());
        peak = std::max(peak, c.a);
        EXPECT_LE(c.a, 0.8f + 1e-5f);
        // A tenth of 6 s is 0.6 s. The extra 0.01 keeps the check off the boundary itself.
        if (Time::time - start > 0.61f) {
            EXPECT_FLOAT_EQ(c.g, 1.0f) << "white after the first tenth";
        }
    }
    // The upper limit alone would also pass if the vignette stayed invisible, so it must come near
    // its intensity at some point.
    EXPECT_GT(peak, 0.6f);
    EXPECT_EQ(hud->VignetteColor(hud->vignetteAction.Ratio()).a, 0.0f) << "gone after 6 s";
    EXPECT_EQ(hud->damageVignette->color.a, 0.0f);

    // The tint runs from pink to white, so the picture under it carries the red:
    // clear in the middle of the screen, red and opaque at its edges.
    const TextureData* picture = TextureLibrary::Find(hud->damageVignette->sprite);
    ASSERT_NE(picture, nullptr);
    auto pixel = [&](int x, int y) {
        // Pixels are stored row by row with four bytes each, so the pointer gives red at [0],
        // green at [1] and alpha at [3]. It points into the picture and does not check x or y.
        return &picture->rgba[static_cast<size_t>(y * picture->width + x) * 4];
    };
    const int w = picture->width, h = picture->height;
    EXPECT_EQ(pixel(w / 2, h / 2)[3], 0);
    // The middle of two sides and one corner, all on the outermost pixels; hence the - 1 on width
    // and height.
    for (const uint8_t* edge : {pixel(0, h / 2), pixel(w / 2, 0), pixel(w - 1, h - 1)}) {
        EXPECT_GT(edge[3], 150);
        EXPECT_GT(edge[0], 200);
        EXPECT_LT(edge[1], 80);
    }
}

TEST_F(HudTest, DamageIndicatorTurnsColoursAndFades) {
    hud->ShowDamageIndicator(90, true);
    EXPECT_FLOAT_EQ(hud->damageIndicator->transform().LocalEulerAngles().z, 90.0f);
    EXPECT_FLOAT_EQ(hud->damageIndicatorColor.g, 235.0f / 255.0f) << "yellow: only balance";
    hud->ShowDamageIndicator(-30, false);
    EXPECT_EQ(hud->damageIndicatorColor, (Rgba{1, 0, 0, 1}));
    // Opaque for the first two thirds, then an even fade to 0. At 0.8333 half of the last third is
    // left: (1 - 0.8333) / 0.3333 = 0.5.
    for (auto [r, alpha] : std::vector<std::pair<float, float>>{{0, 1}, {0.66f, 1}, {0.8333f, 0.5f}, {1, 0}})
        EXPECT_NEAR(IngameUi::DamageIndicatorOpacity(r), alpha, 1e-3f) << r;
}

TEST_F(HudTest, RepairFlashShowsTheBarForTwoSecondsUnlessTheDriverGetsIn) {
    hud->FlashVehicleBar(0.5f);
    Frames(1);
    EXPECT_TRUE(hud->vehicleBarVisible);
    // The filled part of the bar is set through its right anchor, as a fraction of the full width.
    EXPECT_FLOAT_EQ(hud->vehicleHealth->GetComponent<RectTransform>()->anchorMax.x, 0.5f);
    // 0.5 × 6 = 3 repeats. Tying the repeats to the fill keeps the pattern at one size instead of
    // squeezing it as the bar shrinks.
    EXPECT_FLOAT_EQ(hud->vehicleHealth->uvRect.z, 3.0f) << "the texture repeats, six times across a full bar";
    RunUntil(Time::time + 2.1f);
    EXPECT_FALSE(hud->vehicleBarVisible) << "hidden 2 s after the repair";

    hud->FlashVehicleBar(0.7f);
    RunUntil(Time::time + 1.0f);
    // Comes halfway through the flash. The 2 s that follow run past the moment when the flash
    // would have hidden the bar.
    hud->ShowVehicleBar(0.7f, true);  // the player got in
    RunUntil(Time::time + 2.0f);
    EXPECT_TRUE(hud->vehicleBarVisible) << "the flash no longer hides it";
}

TEST_F(HudTest, FlagBarChangesOnlyWhileShown) {
    hud->SetFlagIndicator(0.4f, 1);
    EXPECT_EQ(hud->flagOwner, -1) << "inactive: nothing changes";
    EXPECT_FLOAT_EQ(hud->flagIndicator->GetComponent<RectTransform>()->anchorMax.y, 0.0f);
    hud->ShowFlagIndicator();
    // The same call as before, so showing the indicator is all that makes the difference.
    hud->SetFlagIndicator(0.4f, 1);
    EXPECT_FLOAT_EQ(hud->flagIndicator->GetComponent<RectTransform>()->anchorMax.y, 0.4f);
    EXPECT_EQ(hud->flagIndicator->color, (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(hud->flagIcon->color, (Rgba{1, 0, 0, 1}));
}

TEST_F(HudTest, ResupplyMarkerRisesAndFades) {
    hud->Resupply();
    RectTransform* rt = hud->resupplyAmmoIndicator->GetComponent<RectTransform>();
    // Read before a frame has been stepped, so it is the height the rise is measured from.
    const float home = rt->anchoredPosition.y;
    // Half of a 1.5 s run: the marker has risen 15 of its 30 units and has not begun to fade.
    RunUntil(Time::time + 0.75f);
    EXPECT_TRUE(hud->resupplyAmmoIndicator->object().ActiveSelf());
    EXPECT_NEAR(rt->anchoredPosition.y - home, 15.0f, 1.0f) << "half way up half way through";
    EXPECT_NEAR(hud->resupplyAmmoIndicator->color.a, 1.0f, 0.05f);
    RunUntil(Time::time + 0.5f);
    EXPECT_LT(hud->resupplyAmmoIndicator->color.a, 0.5f) << "fading over the second half";
    // 1.65 s in all, past the end of the run, when the marker switches its object off.
    RunUntil(Time::time + 0.4f);
    EXPECT_FALSE(hud->resupplyAmmoIndicator->object().ActiveSelf());
}

// Escape pauses: game time stops, the mixer's pitch goes to 0, and resuming
// carries on from the very time it stopped at.
TEST_F(HudTest, PauseFreezesGameTimeAndResumesExactly) {
    // Starts well away from 0, so a clock that was reset instead of stopped would be noticed.
    RunUntil(2.0f);
    KeyFrame(Key::Escape);
    ASSERT_TRUE(IngameMenuUi::IsOpen());
    const float frozen = Time::time;
    float pitch = 1;
    AudioMixer::Main().GetFloat("pitch", pitch);
    EXPECT_EQ(pitch, 0.0f);
    // Counts frames because game time stands still: RunUntil waits for that time to advance and
    // would not return.
    for (int i = 0; i < 120; ++i) InputFrames(1);
    EXPECT_EQ(Time::time, frozen) << "two seconds of frames pass no game time";
    menu->Resume();
    EXPECT_FALSE(IngameMenuUi::IsOpen());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 1.0f / 60.0f);
    Frames(60);
    // 60 frames add exactly the one second they should, with no jump to make up for the time spent
    // paused.
    EXPECT_NEAR(Time::time, frozen + 1.0f, 1e-3f);
    // `pitch` still holds 0 from the first reading, so the 1 expected below has to come from the
    // mixer.
    AudioMixer::Main().GetFloat("pitch", pitch);
    EXPECT_EQ(pitch, 1.0f);
}

TEST_F(HudTest, EscapeWithTheOptionsOpenClosesBothAndStores) {
    KeyFrame(Key::Escape);
    menu->Options();
    ASSERT_TRUE(OptionsUi::IsOpen());
    // Changes the slider alone. The store is read after Escape, so the value found there was
    // written while closing.
    OptionsUi::instance->masterVolume->SetValue(0.25f);
    KeyFrame(Key::Escape);
    EXPECT_FALSE(IngameMenuUi::IsOpen());
    EXPECT_FALSE(OptionsUi::IsOpen());
    // The fallback of -1 cannot be mistaken for a volume, so a value that was not stored shows up
    // as a failure.
    EXPECT_FLOAT_EQ(store.GetFloat("master volume", -1), 0.25f) << "the options were stored";
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST_F(HudTest, MapKeySlidesTheMapPanelThroughTheBindingTable) {
    auto* map = scene().Find("HUD")->AddComponent<MinimapUi>();
    Frames(1);
    KeyFrame(Key::M);
    EXPECT_TRUE(MinimapUi::MapOpen());
    // With the two frames of the key press this makes six, enough for the panel to slide fully
    // open.
    InputFrames(4);
    EXPECT_FLOAT_EQ(map->minimapOpenness, 1.0f);
    KeyFrame(Key::M);
    EXPECT_FALSE(MinimapUi::MapOpen());

    // Under the pause menu the key does nothing.
    KeyFrame(Key::Escape);
    ASSERT_TRUE(IngameMenuUi::IsOpen());
    KeyFrame(Key::M);
    EXPECT_FALSE(MinimapUi::MapOpen());
    // Closes the pause menu again; otherwise the checks with the new key would fail because of the
    // menu and not the binding.
    KeyFrame(Key::Escape);

    // Rebound, the map follows the new key alone.
    const InputBindings before = Input::Bindings();
    BindingTable table = BindingTable::FromBindings(before);
    ASSERT_EQ(table.Find("Map")->key.Name(), "m");
    // Changes the table alone. The keys take effect once Apply has turned the table into bindings
    // and SetBindings has installed them.
    ASSERT_TRUE(table.Bind("Map", *BoundInput::FromName("n", false)));
    Input::SetBindings(table.Apply(before));
    // The old key is tried first, while the map is shut, so a key that still worked would open it
    // and be caught.
    KeyFrame(Key::M);
    EXPECT_FALSE(MinimapUi::MapOpen());
    KeyFrame(Key::N);
    EXPECT_TRUE(MinimapUi::MapOpen());
    Input::SetBindings(before);
}
