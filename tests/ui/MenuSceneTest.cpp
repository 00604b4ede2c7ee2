// The intro, the main menu and the match settings it hands to a level.
#include "EventLogReader.h"
#include "GameTest.h"
#include "TempFolder.h"
#include "match/ActorManager.h"
#include "match/GameManager.h"
#include "platform/core/EventLog.h"
#include "platform/input/Screen.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/Ui.h"
#include "ui/GotoMenu.h"
#include "ui/MainMenu.h"
#include "ui/OptionsUi.h"
#include "ui/Splash.h"

namespace {
// Runs real scenes from the build list against a store in a temporary folder. The store, the
// cached options and the event capture are static, so they are set up before each test and put
// back after it.
class MenuSceneTest : public GameTest {
protected:
    MenuSceneTest() {
        Screen::Reset();
        SettingsStore::SetCurrent(&store);
        // Drops options cached from an earlier store; it follows SetCurrent so that the next read
        // comes from this test's store.
        OptionsUi::Invalidate();
    }
    ~MenuSceneTest() override {
        // Ends the capture here rather than in the test that starts it, as a failed ASSERT leaves
        // that test early.
        EventLog::Capture(false);
        SettingsStore::SetCurrent(nullptr);
        OptionsUi::Invalidate();
    }
    // Looks the menu up in the active scene on every call, so load the menu scene first and fetch
    // it again after a scene change.
    MainMenu& Menu() {
        auto* menu = scene().FindObjectOfType<MainMenu>();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    // Frames until the active scene is `index`, at most `limit`.
    bool FramesUntilScene(int index, int limit) {
        // The index is tested before each frame, so no frame runs if the scene is already there;
        // the return tests it once more, so a change in the last frame counts.
        for (int i = 0; i < limit && scene().BuildIndex() != index; ++i) Frame();
        return scene().BuildIndex() == index;
    }

    TempFolder folder{"menu"};
    SettingsStore store{folder.path().string()};
};
}  // namespace

TEST_F(MenuSceneTest, FirstIntroPlaysInFullAndLaterOnesCanBeSkipped) {
    std::string error;
    ASSERT_TRUE(engine.scenes.LoadSceneNow(0, &error)) << error;
    Frame();
    // Press and release each get a frame of their own, so that the intro has a full frame in which
    // to see the key down.
    Input::SetKey(Key::Space, true);
    Frame();
    Input::SetKey(Key::Space, false);
    Frame();
    EXPECT_EQ(scene().BuildIndex(), 0) << "the first intro cannot be skipped";
    EXPECT_FALSE(store.HasKey(GotoMenu::SEEN_INTRO_KEY));
    // The bound of 660 frames is 11 s at 60 frames a second, one more than the intro lasts.
    ASSERT_TRUE(FramesUntilScene(1, 11 * 60)) << "the intro moves on after its 10 s";
    EXPECT_NEAR(Time::time, 10.0f, 0.1f);
    EXPECT_EQ(store.GetInt(GotoMenu::SEEN_INTRO_KEY, 0), 1);

    // Loads the same scene again; what differs is the seen-intro key, which the full run has just
    // stored.
    ASSERT_TRUE(engine.scenes.LoadSceneNow(0, &error)) << error;
    Frame();
    Input::SetMouseButton(0, true);
    Frame();
    Input::SetMouseButton(0, false);
    EXPECT_TRUE(FramesUntilScene(1, 3)) << "seen before: a click skips it";
}

TEST_F(MenuSceneTest, IntroOverlayFadesInAndOut) {
    struct Case {
        float fadeIn, left, opacity;
    };
    // The points lie on two straight ramps. Fading in, the overlay is full up to 0.5 and gone at
    // 1, so 0.75 gives 0.5. Fading out, it starts at 2 s left and is full at 1 s, so 1.5 s gives
    // 0.5. The raw result may exceed 1, hence the std::min.
    for (const Case& c : {Case{0, 10, 1}, Case{0.5f, 9, 1}, Case{0.75f, 8, 0.5f}, Case{1, 5, 0},
                          Case{1, 1.5f, 0.5f}, Case{1, 1, 1}, Case{1, -1, 1}})
        EXPECT_NEAR(std::min(Splash::OverlayOpacity(c.fadeIn, c.left), 1.0f), c.opacity, 1e-5f)
            << "fade-in " << c.fadeIn << ", " << c.left << " s left";
}

TEST_F(MenuSceneTest, TeamSplitAndSliderTint) {
    struct Split {
        int bots;
        float v;
        int red;
    };
    // Halves go to the even number: 7 bots at 0.5 are 3.5 and give 4, while 5 at 0.5 are 2.5 and
    // give 2.
    for (const Split& s : {Split{20, 0.5f, 10}, Split{20, 0.525f, 10}, Split{20, 1, 20}, Split{20, 0, 0},
                           Split{7, 0.5f, 4}, Split{5, 0.5f, 2}, Split{60, 0.25f, 15}})
        EXPECT_EQ(MainMenu::Team1Bots(s.bots, s.v), s.red) << s.bots << " bots at " << s.v;
    // Compares the three colour channels with a small tolerance; alpha is left out.
    auto near = [](Rgba a, Rgba b) {
        return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f;
    };
    // The tint runs from blue at 0 through white at 0.5 to red at 1, so 0.75 is halfway from white
    // to red: (1, 0.5, 0.5).
    EXPECT_TRUE(near(MainMenu::BalanceTint(0), {0, 0, 1, 1}));
    EXPECT_TRUE(near(MainMenu::BalanceTint(0.5f), {1, 1, 1, 1}));
    EXPECT_TRUE(near(MainMenu::BalanceTint(1), {1, 0, 0, 1}));
    EXPECT_TRUE(near(MainMenu::BalanceTint(0.75f), {1, 0.5f, 0.5f, 1}));
    int n = 0;
    // The whole text has to be a number: a leading space, a trailing letter or a decimal point is
    // refused, not cut off.
    for (const char* bad : {"", "abc", "12a", "1.5", "-", " 3"})
        EXPECT_FALSE(MainMenu::ParseWholeNumber(bad, n)) << bad;
    EXPECT_TRUE(MainMenu::ParseWholeNumber("250", n));
    EXPECT_EQ(n, 250);
}

// The menu's settings reach the level's match: the event log's match_start carries them.
TEST_F(MenuSceneTest, MenuWritesTheMatchSettingsBeforeTheLevelLoads) {
    LoadScene("menu");
    Frame();
    ASSERT_NE(GameManager::instance, nullptr) << "the menu makes a fresh manager set";
    MainMenu& menu = Menu();
    // The two scenes without a button are the intro and the menu, the first two of the build list.
    ASSERT_EQ(menu.LevelButtons().size(), engine.scenes.BuildList().size() - 2) << "one button per level";
    EXPECT_EQ(menu.numberActorsInput->text, "60") << "the menu offers what the managers hold";
    menu.victoryScoreInput->SetText("350");
    menu.numberActorsInput->SetText("9");
    menu.respawnTimeInput->SetText("7");
    // Of 9 actors, 0.75 go to team 1, which gets 7; team 0 gets the remaining 2. The split text
    // names team 0 first.
    menu.botBalanceSlider->SetValue(0.75f);
    Tap(menu.assaultModeToggle->object());
    EXPECT_TRUE(menu.assaultModeToggle->IsOn());
    EXPECT_NE(Ui::Find<Text>("TeamSplit")->text.find("2 : 7"), std::string::npos)
        << Ui::Find<Text>("TeamSplit")->text;

    // Capture has to be on before the level button is tapped, since match_start is written as the
    // level starts.
    EventLog::Capture(true);
    Button* level = nullptr;
    for (const Ref<Button>& b : menu.LevelButtons())
        if (b->object().name == "Level_proving_ground") level = b.Get();
    ASSERT_NE(level, nullptr);
    Tap(level->object());
    ASSERT_TRUE(FramesUntilScene(engine.scenes.BuildIndexOf("proving_ground"), 5));
    Frame();
    EventLogReader log = EventLogReader::FromLines(EventLog::Captured());
    const auto starts = log.OfKind("match_start");
    ASSERT_EQ(starts.size(), 1u);
    const EventLogReader::Event* start = &starts[0];
    EXPECT_EQ(start->at("team0Bots"), 2) << *start;
    EXPECT_EQ(start->at("team1Bots"), 7) << *start;  // 6.75 rounds to 7
    EXPECT_EQ(start->at("spawnTime"), 7.0) << *start;
    EXPECT_EQ(start->at("victoryPoints"), 350) << *start;
    EXPECT_EQ(start->at("assaultMode"), true) << *start;
    EXPECT_EQ(start->at("noVehicles"), true) << "a match from the menu runs without vehicles";
}

TEST_F(MenuSceneTest, TextsThatAreNotWholeNumbersKeepThePreviousValues) {
    LoadScene("menu");
    Frame();
    MainMenu& menu = Menu();
    // Planted after the menu's first frame, so that they differ from what its widgets took from
    // the managers; a save that fell back to the widgets' first values would show.
    GameManager::instance->victoryPoints = 123;
    ActorManager::instance->team0Bots = 4;
    ActorManager::instance->team1Bots = 5;
    ActorManager::instance->spawnTime = 12;
    menu.victoryScoreInput->SetText("");
    menu.numberActorsInput->SetText("many");
    menu.respawnTimeInput->SetText("-");
    menu.SaveGameSettings();
    EXPECT_EQ(GameManager::instance->victoryPoints, 123);
    // A bad total must leave both team counts alone. Splitting 9 again at an even balance would
    // give 5 and 4, not the 4 and 5 planted here.
    EXPECT_EQ(ActorManager::instance->team0Bots, 4);
    EXPECT_EQ(ActorManager::instance->team1Bots, 5);
    EXPECT_EQ(ActorManager::instance->spawnTime, 12);
}

TEST_F(MenuSceneTest, TheNoVehiclesToggleStartsOnAndIsRead) {
    LoadScene("menu");
    Frame();
    MainMenu& menu = Menu();
    ASSERT_TRUE(menu.noVehiclesToggle->IsOn());
    // Saves twice, with the toggle on and then off, to show that each save reads the toggle
    // afresh.
    menu.SaveGameSettings();
    EXPECT_TRUE(GameManager::instance->noVehicles);
    Tap(menu.noVehiclesToggle->object());
    ASSERT_FALSE(menu.noVehiclesToggle->IsOn());
    menu.SaveGameSettings();
    EXPECT_FALSE(GameManager::instance->noVehicles) << "turned off, the match keeps its vehicles";
}

TEST_F(MenuSceneTest, OptionsButtonOpensTheOptionsInPlaceOfTheMenu) {
    LoadScene("menu");
    Frame();
    MainMenu& menu = Menu();
    Tap(*Ui::FindObject("OptionsButton"));
    EXPECT_TRUE(OptionsUi::IsOpen());
    // The options are open as soon as the button is tapped, but the menu hides its content in its
    // own update, so a frame has to pass; the same holds after Cancel().
    Frame();
    EXPECT_FALSE(menu.menuContent->ActiveSelf()) << "the menu steps aside";
    OptionsUi::instance->Cancel();
    Frame();
    EXPECT_FALSE(OptionsUi::IsOpen());
    EXPECT_TRUE(menu.menuContent->ActiveSelf());
}
