/*
 * Builds the pause canvas in code and switches it on and off, changing mouse look, time scale and
 * mixer pitch along with it. The key press, Pause, Resume and Menu go through Show or Hide, and
 * the canvas's enabled state is the record of whether the menu is open. Entries given to AddItem
 * wait in one list shared by the program; Build copies it during Awake, so an entry added later
 * misses a menu that already exists.
 */
#include "ui/IngameMenuUi.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/EventLog.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/PublisherServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "player/FirstPersonMotor.h"
#include "player/FpsActorController.h"
#include "ui/LoadoutUi.h"
#include "ui/OptionsUi.h"
#include "ui/UiBuilder.h"

namespace {
// A function-local static is built at first use, so AddItem works even during another file's
// static initialisation.
std::vector<IngameMenuUi::Item>& ExtraItems() {
    static std::vector<IngameMenuUi::Item> items;
    return items;
}
}  // namespace

void IngameMenuUi::DeclareFields(FieldTable<IngameMenuUi>& f) {
    f.Operation("Pause", &IngameMenuUi::Pause)
        .Operation("Resume", &IngameMenuUi::Resume)
        .Operation("Options", &IngameMenuUi::Options)
        .Operation("Menu", &IngameMenuUi::Menu)
        .Operation("Quit", &IngameMenuUi::Quit);
}

void IngameMenuUi::AddItem(Item item) {
    ExtraItems().push_back(std::move(item));
}

bool IngameMenuUi::IsOpen() {
    return instance && instance->canvas && instance->canvas->Enabled();
}

void IngameMenuUi::SetMouseLook(bool on) {
    const FpsActorController* player = FpsActorController::instance;
    // Look stays off while the loadout is open, even when on is true; with no player or motor
    // nothing changes.
    if (FirstPersonMotor* motor = player ? player->controller.Get() : nullptr)
        motor->lookEnabled = on && !LoadoutUi::IsOpen();
}

void IngameMenuUi::Show() {
    if (Canvas* c = canvas.Get()) c->SetEnabled(true);
    SetMouseLook(false);
    Input::SetCursorLocked(false);
    Time::timeScale = 0;
    AudioMixer::Main().SetFloat("pitch", Time::timeScale);
    if (Input::HasPlayer()) EventLog::Write("pause", {{"open", true}});
}

void IngameMenuUi::Hide() {
    // Read before the canvas goes off. Awake and Menu call Hide too, and the closing event is
    // logged only if the menu was open.
    const bool wasOpen = IsOpen();
    if (Canvas* c = canvas.Get()) c->SetEnabled(false);
    SetMouseLook(true);
    Time::timeScale = 1;
    Time::fixedDeltaTime = Time::timeScale / 60.0f;
    AudioMixer::Main().SetFloat("pitch", 1);
    if (Input::HasPlayer() && wasOpen) EventLog::Write("pause", {{"open", false}});
}

void IngameMenuUi::Pause() {
    Show();
    PublisherServices::ShowInterstitial();
}

void IngameMenuUi::Resume() {
    Hide();
    PublisherServices::ShowInterstitial();
}

void IngameMenuUi::Options() {
    OptionsUi::Ensure();
    OptionsUi::Show();
}

void IngameMenuUi::Menu() {
    // Game time runs again first: the menu and the next match would stand still otherwise.
    Hide();
    SetMouseLook(true);
    Engine::Current().scenes.LoadScene(MENU_BUILD_INDEX);
}

void IngameMenuUi::Quit() {
    Engine::Current().Quit();
}

void IngameMenuUi::Awake() {
    // Set before Hide, whose IsOpen check goes through this pointer.
    instance = this;
    Build();
    Hide();
}

void IngameMenuUi::Start() {
    // Looked up in Start because IngameUi makes the button in its own Awake.
    if (Button* b = Ui::Find<Button>("PauseButton")) {
        pasteButton = &b->object();
        b->onClick().Subscribe([this] { Pause(); });
    }
}

void IngameMenuUi::OnDestroy() {
    // Cleared only while it points here, so a newer menu's pointer survives the end of an older
    // one.
    if (instance == this) instance = nullptr;
    if (Object* r = root_.Get())
        if (Scene* s = r->GetScene()) s->Destroy(*r);
}

void IngameMenuUi::Update() {
    // Escape always, and whatever the player bound to "Pause" (the pad's Start).
    const bool pressed = Input::GetKeyDown(Key::Escape) || Input::GetButtonDown("Pause");
    // While the publisher's panel is up a press is dropped: it neither opens nor closes the menu.
    if (!pressed || PublisherServices::PanelOpen()) return;
    if (!IsOpen()) {
        Show();
        return;
    }
    Hide();
    if (OptionsUi::IsOpen()) OptionsUi::SaveAndClose();
}

void IngameMenuUi::Build() {
    UiBuilder b(*GetScene());
    Object& root = b.MakeCanvas("PauseCanvas", SORTING_ORDER);
    root_ = &root;
    canvas = root.GetComponent<Canvas>();
    canvas->SetEnabled(false);  // made shut
    b.Panel(root, "Dim", UiBox::Fill(), {0, 0, 0, 0.6f});
    std::vector<Item> items{{"ResumeButton", "继续", [this] { Resume(); }},
                            {"OptionsButton", "设置", [this] { Options(); }}};
    for (const Item& extra : ExtraItems()) items.push_back(extra);
    items.push_back({"MenuButton", "返回主菜单", [this] { Menu(); }});
    items.push_back({"QuitButton", "退出游戏", [this] { Quit(); }});
    constexpr float ROW = 76, BUTTON = 62;
    // 110 above the rows for the title and 20 below: four entries give 110 + 304 + 20 = 434.
    const float height = 110 + ROW * static_cast<float>(items.size()) + 20;
    Object& window = b.Panel(root, "Window", UiBox::At({0.5f, 0.5f}, {0, 0}, {440, height}));
    b.Label(window, "Title", "暂停", UiBox::Span({0, 1}, {1, 1}, {0, -90}, {0, -16}), 44,
            TextAnchor::MiddleCenter);
    for (size_t i = 0; i < items.size(); ++i) {
        // Measured down from the window's top edge: row 0 spans -110 to -172 and row 1 starts at
        // -186, which leaves a gap of 14.
        const float top = -110 - ROW * static_cast<float>(i);
        const bool last = i + 1 == items.size();
        Button& button = b.MakeButton(window, items[i].name, items[i].label,
                                      UiBox::Span({0, 1}, {1, 1}, {40, top - BUTTON}, {-40, top}),
                                      i == 0 ? UiBuilder::ACCENT
                                      : last ? UiBuilder::DANGER
                                             : UiBuilder::BUTTON,
                                      28);
        // Copied, because items ends with Build while the click handler lives on.
        auto action = items[i].action;
        button.onClick().Subscribe([action] { action(); });
    }
}
