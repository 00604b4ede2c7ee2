/*
 * Lets the player rebind inputs by keeping an edited table and pushing each change through one
 * path. Build fills the table and creates a key slot and a pad slot per action; a click calls
 * Listen, Update polls for an input, Take binds it, and Commit stores and installs the table
 * before Refresh redraws the page. The sliders go straight to Commit. Slots are found by the
 * action's index in the table, so both slot lists must stay in the order of its actions.
 */
#include "ui/BindingsPage.h"

#include <cstdio>

#include "platform/content/AssetPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/OptionsUi.h"
#include "ui/UiBuilder.h"

namespace {
constexpr float ROW = 36;  // canvas units per action row
// A trigger is an analogue axis, so it needs a threshold to count as pressed; a pull of 0.6 is
// taken, exactly 0.5 is not.
constexpr float TRIGGER_PRESS = 0.5f;

struct Shown {
    const char* action;
    const char* name;
};
// Display names only; an action without an entry is shown under its own name.
constexpr Shown NAMES[] = {
    {"Move Forward", "前进"},
    {"Move Back", "后退"},
    {"Move Left", "左移"},
    {"Move Right", "右移"},
    {"Fire", "开火"},
    {"Aim", "开镜"},
    {"Reload", "换弹"},
    {"Jump", "跳跃"},
    {"Crouch", "蹲下"},
    {"Sprint", "冲刺"},
    {"Use", "使用"},
    {"Lean Left", "左侧身"},
    {"Lean Right", "右侧身"},
    {"Weapon Next", "下一把武器"},
    {"Weapon Previous", "上一把武器"},
    {"Loadout", "装备"},
    {"Map", "地图"},
    {"Slow Motion", "慢动作"},
    {"Pause", "暂停"},
};

std::string Label(const BoundInput& input) {
    return input.kind == BoundInput::Kind::None ? "无" : input.Name();
}
}  // namespace

void BindingsPage::Register() {
    // Lives across calls, so a second call does not add the page twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    OptionsUi::AddPage(
        {"按键", [](OptionsUi& screen, Object& page) { page.AddComponent<BindingsPage>()->Build(screen); }});
}

const char* BindingsPage::ShownName(const char* action) {
    for (const Shown& s : NAMES)
        if (std::string_view(s.action) == action) return s.name;
    // Hands back the caller's own pointer, which is valid only as long as the caller's string.
    return action;
}

void BindingsPage::Build(OptionsUi&) {
    // The bindings in force are the base if the file cannot be loaded; otherwise the file's table
    // replaces them before the stored settings are read.
    table_ = BindingTable::FromBindings(Input::Bindings());
    // The file's defaults under what the player stored.
    std::string error;
    if (auto file = InputBindings::Load(AssetPaths::Resolve("input.json"), error))
        table_ = BindingTable::FromBindings(*file);
    table_.Load(SettingsStore::Current());

    UiBuilder b(*GetScene());
    Object& page = object();
    // Rounded up so that an odd count puts the extra row on the left: 19 actions give (19 + 1) / 2
    // = 10 rows there and 9 on the right.
    const auto& actions = table_.Actions();
    // Two columns, the first one the longer.
    const size_t perColumn = (actions.size() + 1) / 2;
    for (size_t i = 0; i < actions.size(); ++i) {
        const float x = i < perColumn ? 0.0f : 0.5f;
        // The remainder restarts the second column at the top: with 10 rows per column, action 10
        // sits at 0 and action 11 at -36.
        const float top = -static_cast<float>(i % perColumn) * ROW;
        Object& row = b.Node(page, std::string("Binding ") + actions[i].name,
                             UiBox::Span({x, 1}, {x + 0.5f, 1}, {4, top - ROW + 3}, {-4, top - 3}));
        b.Label(row, "Label", ShownName(actions[i].name), UiBox::Span({0, 0}, {0.36f, 1}, {8, 0}, {0, 0}), 22,
                TextAnchor::MiddleLeft);
        for (bool gamepad : {false, true}) {
            const float from = gamepad ? 0.68f : 0.36f;
            Button& button = b.MakeButton(row, gamepad ? "PadButton" : "KeyButton", "无",
                                          UiBox::Span({from, 0}, {from + 0.31f, 1}), UiBuilder::BUTTON, 20);
            // Captures the index by value, because the loop variables are gone by the time the
            // button is clicked.
            button.onClick().Subscribe([this, i, gamepad] { Listen(i, gamepad); });
            Transform* label = button.object().transform().Find("Label");
            Slot slot{Ref<Text>(label ? label->object().GetComponent<Text>() : nullptr),
                      Ref<Image>(button.GetComponent<Image>())};
            (gamepad ? padSlots_ : keySlots_).push_back(slot);
        }
    }
    // Column heads, the sticks and the conflicts below the rows.
    const float below = -static_cast<float>(perColumn) * ROW - 8;
    Object& sticks = b.Node(page, "Sticks", UiBox::Span({0, 1}, {1, 1}, {4, below - 40}, {-4, below}));
    b.Label(sticks, "DeadZoneLabel", "摇杆死区", UiBox::Span({0, 0}, {0.16f, 1}, {8, 0}, {0, 0}), 22,
            TextAnchor::MiddleLeft);
    Slider& dead = b.MakeSlider(sticks, "DeadZone", UiBox::Span({0.16f, 0.2f}, {0.48f, 0.8f}), 0.0f,
                                BindingTable::MAX_DEAD_ZONE);
    b.Label(sticks, "LookLabel", "摇杆视角灵敏度", UiBox::Span({0.52f, 0}, {0.7f, 1}, {8, 0}, {0, 0}), 22,
            TextAnchor::MiddleLeft);
    Slider& look = b.MakeSlider(sticks, "LookSensitivity", UiBox::Span({0.7f, 0.2f}, {1, 0.8f}),
                                BindingTable::MIN_LOOK_SENSITIVITY, BindingTable::MAX_LOOK_SENSITIVITY);
    // The sliders get their starting values before the handlers are attached, so filling the page
    // does not run Commit.
    dead.SetValue(table_.deadZone, false);
    look.SetValue(table_.lookSensitivity, false);
    dead.onValueChanged().Subscribe([this](float v) {
        table_.deadZone = v;
        Commit();
    });
    look.onValueChanged().Subscribe([this](float v) {
        table_.lookSensitivity = v;
        Commit();
    });
    deadZone_ = &dead;
    lookSensitivity_ = &look;
    conflicts_ =
        &b.Label(page, "Conflicts", "", UiBox::Span({0, 1}, {1, 1}, {12, below - 84}, {-12, below - 48}), 20,
                 TextAnchor::MiddleLeft, UiBuilder::TEXT_DIM);
    // Sized here because Listen and Update both loop over its length; while it is empty no pad
    // button is looked at.
    padWasDown_.assign(static_cast<size_t>(GamepadButton::Count), false);
    Refresh();
}

void BindingsPage::Listen(size_t action, bool gamepad) {
    // Rejects an index outside the table, so Take can use action_ without checking it again.
    if (action >= table_.Actions().size()) return;
    listening_ = true;
    action_ = action;
    gamepad_ = gamepad;
    listenFrame_ = Time::frameCount;
    // Records the buttons already held, so one of them must be released and pressed again before
    // it counts as the answer.
    for (size_t b = 0; b < padWasDown_.size(); ++b)
        padWasDown_[b] = Input::GetGamepadButton(static_cast<GamepadButton>(b));
    // Only one slot waits at a time, so this also gives a slot that was waiting before its normal
    // text back.
    Refresh();
}

void BindingsPage::Update() {
    if (!listening_) return;
    // Checked before the key scan, so Escape cancels a wait for either device and cannot be bound
    // from here.
    if (Input::GetKeyDown(Key::Escape)) {
        listening_ = false;
        Refresh();
        return;
    }
    // A key slot takes keys and mouse buttons only, a pad slot pad buttons and triggers only;
    // other input leaves the wait running.
    if (!gamepad_) {
        for (int k = 1; k < static_cast<int>(Key::Count); ++k)
            if (Input::GetKeyDown(static_cast<Key>(k))) return Take({BoundInput::Kind::Key, k});
        if (Time::frameCount != listenFrame_)
            for (int m = 0; m < Input::MOUSE_BUTTONS; ++m)
                if (Input::GetMouseButtonDown(m)) return Take({BoundInput::Kind::Mouse, m});
        return;
    }
    for (size_t b = 0; b < padWasDown_.size(); ++b) {
        const bool down = Input::GetGamepadButton(static_cast<GamepadButton>(b));
        // Counts only the change from up to down.
        const bool pressed = down && !padWasDown_[b];
        // Must be updated even when nothing is taken, or the release of a held button would go
        // unnoticed and its next press would be missed.
        padWasDown_[b] = down;
        if (pressed) return Take({BoundInput::Kind::PadButton, static_cast<int>(b)});
    }
    for (GamepadAxis a : {GamepadAxis::LeftTrigger, GamepadAxis::RightTrigger})
        if (Input::GetGamepadAxis(a) > TRIGGER_PRESS)
            return Take({BoundInput::Kind::PadAxis, static_cast<int>(a)});
}

// The waiting state ends before Commit, whose Refresh would otherwise still draw the slot as
// waiting.
void BindingsPage::Take(BoundInput input) {
    listening_ = false;
    table_.Bind(table_.Actions()[action_].name, input);
    Commit();
}

void BindingsPage::Commit() {
    // The table is copied into the settings before they are saved, and installed last. If
    // installing fails, the change stays in the settings and the reason is logged.
    table_.Save(SettingsStore::Current());
    SettingsStore::Current().Save();
    std::string error;
    if (!table_.Install(error)) Log::Warning("input bindings: ", error);
    Refresh();
}

void BindingsPage::Refresh() {
    const auto& actions = table_.Actions();
    // Worked out afresh on each redraw, since one new binding can create a clash for one action
    // and end it for another.
    const std::vector<BindingTable::Conflict> conflicts = table_.Conflicts();
    // Matches the input as well as the name, so an action whose pad button clashes does not get
    // its key button marked too.
    auto clashes = [&](const char* name, const BoundInput& input) {
        for (const BindingTable::Conflict& c : conflicts)
            if (c.input == input && (c.first == name || c.second == name)) return true;
        return false;
    };
    for (size_t i = 0; i < actions.size(); ++i) {
        for (bool gamepad : {false, true}) {
            const Slot& slot = (gamepad ? padSlots_ : keySlots_)[i];
            const BoundInput& input = gamepad ? actions[i].pad : actions[i].key;
            const bool waiting = listening_ && action_ == i && gamepad_ == gamepad;
            if (Text* t = slot.label.Get())
                t->text = waiting ? (gamepad ? "按下手柄键…" : "按下新按键…") : Label(input);
            // Waiting takes precedence over a clash, so the slot listened to stands out even if
            // its present input is shared.
            if (Image* img = slot.back.Get())
                img->color = waiting                           ? UiBuilder::ACCENT
                             : clashes(actions[i].name, input) ? UiBuilder::DANGER
                                                               : UiBuilder::BUTTON;
        }
    }
    // The same line serves as help or as the list of clashes: Fire and Aim on one input read "冲突:
    // 开火 与 开镜 都用" and the input's name, with "；" between pairs.
    std::string line = conflicts.empty() ? "没有冲突   左: 键盘与鼠标   右: 手柄   Esc 取消等待" : "冲突: ";
    for (size_t i = 0; i < conflicts.size(); ++i)
        line += (i ? "；" : "") + std::string(ShownName(conflicts[i].first.c_str())) + " 与 " +
                ShownName(conflicts[i].second.c_str()) + " 都用 " + conflicts[i].input.Name();
    if (Text* t = conflicts_.Get()) {
        t->text = line;
        t->color = conflicts.empty() ? UiBuilder::TEXT_DIM : Rgba{1.0f, 0.55f, 0.45f, 1};
    }
}
