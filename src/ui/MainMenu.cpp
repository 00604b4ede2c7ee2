/*
 * Lays out the main menu in code and carries the match settings between its widgets and the
 * GameManager and ActorManager instances. Awake builds the widgets, Start fills them from what the
 * managers hold, and a level button sends the values back through SaveGameSettings before its
 * scene is loaded. Either manager may be absent, in which case its share of the settings is
 * skipped. Update polls the widgets each frame to hide the menu behind the options screen and to
 * keep the slider colour and the team split text current.
 */
#include "ui/MainMenu.h"

#include <cmath>
#include <cstdlib>

#include "match/ActorManager.h"
#include "match/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/services/PublisherServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/OptionsUi.h"
#include "ui/UiBuilder.h"

void MainMenu::DeclareFields(FieldTable<MainMenu>& f) {
    f.Add("levelTitles", &MainMenu::levelTitles);
    f.Operation("OpenOptions", &MainMenu::OpenOptions)
        .Operation("ShowMenu", &MainMenu::ShowMenu)
        .Operation("StartGame", &MainMenu::StartGame)
        .Operation("Quit", &MainMenu::Quit)
        .Operation("SaveGameSettings", &MainMenu::SaveGameSettings);
}

// ---- rules ----------------------------------------------------------------------

int MainMenu::Team1Bots(int bots, float v) {
    // With the default rounding mode 61 bots at 0.5 give 30.5 and so 30, while 63 give 31.5 and so
    // 32. Callers get the other team by subtraction, so the total is kept.
    return static_cast<int>(std::nearbyint(v * static_cast<float>(bots)));  // halves to even
}

// Runs from blue at 0 through white at 0.5 to red at 1, red standing for team 1 as in the split
// text. At 0.75, t is 0.5 and the result is a half-faded red, {1, 0.5, 0.5}.
Rgba MainMenu::BalanceTint(float v) {
    if (v > 0.5f) {
        const float t = math::Clamp01(2.0f * (v - 0.5f));
        return {1, 1 - t, 1 - t, 1};
    }
    const float u = math::Clamp01(2.0f * v);
    return {u, u, 1, 1};
}

bool MainMenu::ParseWholeNumber(const std::string& text, int& out) {
    // Nine characters at most, the minus sign included, keep the value within an int (999999999),
    // so atoi below cannot overflow. On failure out is left untouched.
    if (text.empty() || text.size() > 9) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    // A lone minus sign has no digits and is refused.
    if (i == text.size()) return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    out = std::atoi(text.c_str());
    return true;
}

// A number field that does not parse leaves the manager's value as it was, so an emptied field
// means "unchanged", not zero.
void MainMenu::SaveGameSettings() {
    // 1. The no-vehicles toggle starts on, so a match from the menu runs without vehicles unless
    //    the player turns it off.
    if (GameManager* gm = GameManager::instance) {
        gm->assaultMode = assaultModeToggle && assaultModeToggle->IsOn();
        gm->reverseMode = reverseModeToggle && reverseModeToggle->IsOn();
        gm->nightMode = nightModeToggle && nightModeToggle->IsOn();
        // The default is reversed here: a missing toggle counts as on, whereas the three above
        // count as off.
        gm->noVehicles = !noVehiclesToggle || noVehiclesToggle->IsOn();
        // 2.
        int victory = 0;
        if (victoryScoreInput && ParseWholeNumber(victoryScoreInput->text, victory))
            gm->victoryPoints = victory;
    }
    ActorManager* registry = ActorManager::instance;
    if (!registry) return;
    // 3. Negative counts would make no sense of a team; they count as none.
    int bots = 0;
    if (numberActorsInput && ParseWholeNumber(numberActorsInput->text, bots)) {
        bots = std::max(bots, 0);
        // Without a slider the bots are split evenly.
        const float v = botBalanceSlider ? botBalanceSlider->Value() : 0.5f;
        // Team 1 is set first because the next line subtracts it: 60 bots at 0.25 give 15 for team
        // 1 and 45 for team 0.
        registry->team1Bots = Team1Bots(bots, v);
        registry->team0Bots = bots - registry->team1Bots;
    }
    // 4.
    int period = 0;
    if (respawnTimeInput && ParseWholeNumber(respawnTimeInput->text, period))
        registry->spawnTime = static_cast<float>(period);
}

void MainMenu::StartLevel(const std::string& levelName) {
    PublisherServices::ShowInterstitial();
    // Comes before the load request, so nothing in the new scene can run ahead of the chosen
    // settings.
    SaveGameSettings();
    Log::Info("starting level ", levelName);
    Engine::Current().scenes.LoadScene(levelName);
}

// Does not hide the menu itself; Update notices that the options screen is open and does so, and
// brings the menu back afterwards.
void MainMenu::OpenOptions() {
    OptionsUi::Ensure();
    OptionsUi::Show();
}

void MainMenu::ShowMenu() {
    if (Object* m = menuContent.Get()) m->SetActive(true);
}

// Loads no level; that is done by the level buttons through StartLevel.
void MainMenu::StartGame() {
    PublisherServices::ShowInterstitial();
}

void MainMenu::Quit() {
    Engine::Current().Quit();
}

void MainMenu::Privacy() {
    PublisherServices::ShowPrivacyPolicy();
}
void MainMenu::Contact() {
    PublisherServices::ShowCustomerService();
}
void MainMenu::MoreGames() {
    PublisherServices::ShowMoreGames();
}

// ---- frames ---------------------------------------------------------------------

void MainMenu::Awake() {
    // Done in Awake so that the widgets exist when Start fills them.
    Build();
}

void MainMenu::Start() {
    ShowMenu();
    // Back from a level the pointer may still be held for looking: the menu needs it free.
    Input::SetCursorLocked(false);
    // Someone at the controls sees the menu (a script driving the window waits for it).
    if (Input::HasPlayer()) EventLog::Write("menu_open");
    // What the match objects hold now is what the menu offers first.
    if (GameManager* gm = GameManager::instance) {
        // The no-vehicles toggle is not among those read back, so it is on whenever the menu is
        // created, whatever the last match used.
        if (victoryScoreInput) victoryScoreInput->SetText(std::to_string(gm->victoryPoints));
        if (assaultModeToggle) assaultModeToggle->SetIsOn(gm->assaultMode, false);
        if (reverseModeToggle) reverseModeToggle->SetIsOn(gm->reverseMode, false);
        if (nightModeToggle) nightModeToggle->SetIsOn(gm->nightMode, false);
    }
    if (ActorManager* registry = ActorManager::instance) {
        // The menu edits a total and a share, while the registry keeps two counts; this turns the
        // counts back into that form.
        const int bots = registry->team0Bots + registry->team1Bots;
        if (numberActorsInput) numberActorsInput->SetText(std::to_string(bots));
        if (respawnTimeInput)
            respawnTimeInput->SetText(std::to_string(static_cast<int>(std::lround(registry->spawnTime))));
        // No bots means no share to work out, and the check avoids a division by zero; the slider
        // then keeps the 0.5 from Build. With 15 of 60 bots in team 1 it is set to 0.25.
        if (botBalanceSlider && bots > 0)
            botBalanceSlider->SetValue(static_cast<float>(registry->team1Bots) / static_cast<float>(bots),
                                       false);
    }
    UpdateSplitText();
}

void MainMenu::Update() {
    // 1. The menu steps aside while the options screen is open.
    if (Object* m = menuContent.Get()) {
        const bool show = !OptionsUi::IsOpen();
        // Switches only on a change rather than every frame.
        if (m->ActiveSelf() != show) m->SetActive(show);
    }
    // 2. Normal, highlighted and pressed states take the team tint; disabled keeps its own.
    if (Slider* s = botBalanceSlider.Get()) {
        const Rgba tint = BalanceTint(s->Value());
        s->colors.normalColor = s->colors.highlightedColor = s->colors.pressedColor = tint;
    }
    UpdateSplitText();
}

void MainMenu::UpdateSplitText() {
    Text* t = teamSplitText.Get();
    if (!t) return;
    int bots = 0;
    // Unusable or negative input blanks the line, although SaveGameSettings would take a negative
    // count as zero.
    if (!numberActorsInput || !ParseWholeNumber(numberActorsInput->text, bots) || bots < 0) {
        t->text = "";
        return;
    }
    // Uses the same rounding as SaveGameSettings, so the numbers shown are the ones the match
    // gets.
    const int red = Team1Bots(bots, botBalanceSlider ? botBalanceSlider->Value() : 0.5f);
    t->text = "蓝队 " + std::to_string(bots - red) + " : " + std::to_string(red) + " 红队";
}

// ---- layout ---------------------------------------------------------------------

std::string MainMenu::TitleOf(const std::string& scene) const {
    // Entries have the form scene=title. The part before the first '=' must equal the whole scene
    // name, so "island" does not pick up the entry "island2=...", and a title may itself contain
    // '='. A scene without an entry is shown under its own name.
    for (const std::string& entry : levelTitles) {
        const size_t eq = entry.find('=');
        if (eq != std::string::npos && entry.compare(0, eq, scene) == 0) return entry.substr(eq + 1);
    }
    return scene;
}

void MainMenu::Build() {
    UiBuilder b(*GetScene());
    Object& root = object();
    b.Panel(root, "Background", UiBox::Fill(), {0.07f, 0.09f, 0.07f, 1});
    b.Panel(root, "Band", UiBox::Span({0, 1}, {1, 1}, {0, -112}, {0, 0}), {0.11f, 0.14f, 0.10f, 1});
    // The background and the band stay outside this node, so they remain visible when Update hides
    // the menu content.
    Object& content = b.Node(root, "MenuContent", UiBox::Fill());
    menuContent = &content;
    b.Label(content, "Title", "前线", UiBox::Span({0, 1}, {0, 1}, {40, -104}, {240, -12}), 64,
            TextAnchor::MiddleLeft);
    b.Label(content, "Subtitle", "frontline", UiBox::Span({0, 1}, {0, 1}, {210, -92}, {520, -40}), 30,
            TextAnchor::MiddleLeft, UiBuilder::TEXT_DIM);

    // Left: the battlefields.
    Object& levels = b.Panel(content, "Levels", UiBox::Span({0, 0}, {0, 1}, {40, 120}, {460, -136}));
    b.Label(levels, "Heading", "选择战场", UiBox::Span({0, 1}, {1, 1}, {20, -56}, {-20, -8}), 30,
            TextAnchor::MiddleLeft);
    const auto& list = Engine::Current().scenes.BuildList();
    levelButtons_.clear();
    for (size_t i = FIRST_LEVEL_INDEX; i < list.size(); ++i) {
        // Rows are 78 apart and 66 high, leaving a gap of 12: the first spans -136 to -70, the
        // second -214 to -148.
        const float top = -70.0f - static_cast<float>(i - FIRST_LEVEL_INDEX) * 78.0f;
        const std::string name = list[i].name;
        Button& button = b.MakeButton(levels, "Level_" + name, "",
                                      UiBox::Span({0, 1}, {1, 1}, {20, top - 66}, {-20, top}));
        b.Label(button.object(), "Label", TitleOf(name), UiBox::Fill({18, 0}, {-18, 0}), 30,
                TextAnchor::MiddleLeft);
        b.Label(button.object(), "Scene", name, UiBox::Fill({18, 0}, {-18, 0}), 20, TextAnchor::MiddleRight,
                UiBuilder::TEXT_DIM);
        // The name is captured by value, as the loop variable is gone by the time of a click.
        button.onClick().Subscribe([this, name] { StartLevel(name); });
        levelButtons_.emplace_back(&button);
    }
    // The command room is no battlefield: it loads by name and starts no match.
    Button& room = b.MakeButton(levels, "CommandRoomButton", "指挥室",
                                UiBox::Span({0, 0}, {1, 0}, {20, 20}, {-20, 76}), UiBuilder::PANEL_LIGHT);
    // Goes around StartLevel, so the match settings on screen are not written to the managers.
    room.onClick().Subscribe([] { Engine::Current().scenes.LoadScene(COMMAND_ROOM_SCENE); });

    // Right: the match settings.
    Object& match = b.Panel(content, "MatchSettings", UiBox::Span({0, 0}, {1, 1}, {490, 120}, {-40, -136}));
    b.Label(match, "Heading", "比赛设置", UiBox::Span({0, 1}, {1, 1}, {20, -56}, {-20, -8}), 30,
            TextAnchor::MiddleLeft);
    auto toggle = [&](const char* name, const char* label, float x, float y) {
        Toggle& t = b.MakeToggle(match, name, UiBox::At({0, 1}, {x + 20, y - 20}, {40, 40}));
        b.Label(match, std::string(name) + "Label", label, UiBox::At({0, 1}, {x + 76, y - 20}, {200, 40}), 24,
                TextAnchor::MiddleLeft);
        return Ref<Toggle>(&t);
    };
    assaultModeToggle = toggle("AssaultMode", "突击模式", 20, -76);
    reverseModeToggle = toggle("ReverseMode", "攻守互换", 280, -76);
    nightModeToggle = toggle("NightMode", "夜战", 20, -130);
    noVehiclesToggle = toggle("NoVehicles", "无载具", 280, -130);
    noVehiclesToggle->SetIsOn(true, false);
    auto number = [&](const char* name, const char* label, float y, int value) {
        b.Label(match, std::string(name) + "Label", label,
                UiBox::Span({0, 1}, {0.5f, 1}, {40, y - 48}, {0, y}), 24, TextAnchor::MiddleLeft);
        InputField& f =
            b.MakeNumberField(match, name, UiBox::Span({0.5f, 1}, {1, 1}, {0, y - 48}, {-40, y}), value);
        return Ref<InputField>(&f);
    };
    // These starting numbers remain only when the matching manager is absent; otherwise Start
    // overwrites them.
    victoryScoreInput = number("VictoryScore", "胜利分差", -190, 200);
    numberActorsInput = number("NumberActors", "电脑士兵人数", -250, 60);
    respawnTimeInput = number("RespawnTime", "增援间隔（秒）", -310, 10);
    b.Label(match, "BalanceLabel", "阵营人数比例", UiBox::Span({0, 1}, {0.5f, 1}, {40, -418}, {0, -370}), 24,
            TextAnchor::MiddleLeft);
    Slider& balance =
        b.MakeSlider(match, "BotBalance", UiBox::Span({0.5f, 1}, {1, 1}, {0, -418}, {-40, -370}), 0, 1);
    balance.SetValue(0.5f, false);
    // The fill shows the team tint: white underneath so the tint is the colour seen.
    Image* fill = balance.transform().FindDescendant("Fill")->object().GetComponent<Image>();
    fill->color = {1, 1, 1, 1};
    // The slider's state colours act on its target graphic, so the tint that Update writes into
    // them appears on the fill.
    balance.targetGraphic = fill;
    botBalanceSlider = &balance;
    teamSplitText = &b.Label(match, "TeamSplit", "", UiBox::Span({0.5f, 1}, {1, 1}, {0, -462}, {-40, -420}),
                             22, TextAnchor::MiddleCenter, UiBuilder::TEXT_DIM);

    // Bottom: options, the publisher's pages, quit.
    struct Item {
        const char* name;
        const char* label;
        void (MainMenu::*call)();
        Rgba color;
    };
    // The order here is the order on screen from left to right. Member pointers let one loop wire
    // up all the buttons.
    const Item items[] = {{"OptionsButton", "设置", &MainMenu::OpenOptions, UiBuilder::ACCENT},
                          {"PrivacyButton", "隐私政策", &MainMenu::Privacy, UiBuilder::PANEL_LIGHT},
                          {"ContactButton", "客服中心", &MainMenu::Contact, UiBuilder::PANEL_LIGHT},
                          {"MoreGamesButton", "更多游戏", &MainMenu::MoreGames, UiBuilder::PANEL_LIGHT},
                          {"QuitButton", "退出", &MainMenu::Quit, UiBuilder::DANGER}};
    for (size_t i = 0; i < std::size(items); ++i) {
        // Buttons are 224 wide and 244 apart, so the fifth ends at 40 + 4 * 244 + 224 = 1240
        // units.
        const float x = 40.0f + static_cast<float>(i) * 244.0f;
        Button& button = b.MakeButton(content, items[i].name, items[i].label,
                                      UiBox::Span({0, 0}, {0, 0}, {x, 32}, {x + 224, 92}), items[i].color);
        // Copied out because items is a local array that no longer exists when the button is
        // clicked.
        auto call = items[i].call;
        button.onClick().Subscribe([this, call] { (this->*call)(); });
    }
}
