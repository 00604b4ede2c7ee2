/*
 * Builds one action per options row, each with a keyboard-or-mouse slot and a gamepad slot, and
 * writes those slots back over a list of named bindings. FromBindings fills the table from
 * existing bindings, Load and Bind then change it, and Apply produces a new list in which Rebind
 * has replaced each action's inputs. The other methods walk the actions FromBindings made, so a
 * table that skipped it has nothing to load, save or apply. Install runs the last step against
 * input.json and hands the result to Input.
 */
#include "platform/input/BindingTable.h"

#include <algorithm>

#include "platform/content/AssetPaths.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/settings/SettingsStore.h"

namespace {
constexpr float TRIGGER_DEAD = 0.19f;  // of the trigger's travel, for a trigger bound here

// The rows of the options page, in the order a player looks for them.
struct Row {
    const char* name;
    const char* binding;
    bool negative;
};
// Two rows may drive the two sides of one binding: "Move Forward" is the positive side of
// "Vertical" and "Move Back" its negative side. Hence an action is identified by its row name, not
// by its binding.
constexpr Row ROWS[] = {
    {"Move Forward", "Vertical", false},
    {"Move Back", "Vertical", true},
    {"Move Left", "Horizontal", true},
    {"Move Right", "Horizontal", false},
    {"Fire", "Fire1", false},
    {"Aim", "Fire2", false},
    {"Reload", "Reload", false},
    {"Jump", "Jump", false},
    {"Crouch", "Crouch", false},
    {"Sprint", "Sprint", false},
    {"Use", "Use", false},
    {"Lean Left", "Lean", true},
    {"Lean Right", "Lean", false},
    {"Weapon Next", "Weapon Next", false},
    {"Weapon Previous", "Weapon Previous", false},
    {"Loadout", "Loadout", false},
    {"Map", "Map", false},
    {"Slow Motion", "Slowmotion", false},
    {"Pause", "Pause", false},
};

bool IsTrigger(GamepadAxis a) {
    return a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger;
}
bool IsPadAnalog(const InputBinding& b) {
    return b.analog == InputBinding::Analog::Gamepad;
}
bool IsDigital(const InputBinding& b) {
    return b.analog == InputBinding::Analog::None;
}

// Load and Save both build their keys here, so they agree: "Fire" and "pad" give "binding Fire
// pad". The row name is part of the key, so renaming a row leaves the player's stored choice
// behind.
std::string KeyOf(const char* action, const char* slot) {
    return std::string("binding ") + action + " " + slot;
}

// The first input of one polarity that `bindings` gives the named binding.
void Defaults(const InputBindings& bindings, BindingTable::Action& a) {
    // Several entries can carry the same name, so the whole list is searched. A filled slot is
    // kept, except that a trigger also replaces a button found in an earlier entry.
    for (const InputBinding& b : bindings.All()) {
        if (b.name != a.binding) continue;
        const auto& keys = a.negative ? b.negative : b.positive;
        const auto& mouse = a.negative ? b.negativeMouseButtons : b.mouseButtons;
        const auto& pad = a.negative ? b.negativeGamepadButtons : b.gamepadButtons;
        // Keys win over mouse buttons only within one entry; a mouse button from an earlier entry
        // has already filled the slot. Of keys w and up, w is taken.
        if (a.key.kind == BoundInput::Kind::None && !keys.empty())
            a.key = {BoundInput::Kind::Key, static_cast<int>(keys.front())};
        else if (a.key.kind == BoundInput::Kind::None && !mouse.empty())
            a.key = {BoundInput::Kind::Mouse, mouse.front()};
        // A trigger beats a button: it is the pad's natural place for the action.
        if (!a.negative && IsPadAnalog(b) && IsTrigger(b.gamepadAxis))
            a.pad = {BoundInput::Kind::PadAxis, static_cast<int>(b.gamepadAxis)};
        else if (a.pad.kind == BoundInput::Kind::None && !pad.empty())
            a.pad = {BoundInput::Kind::PadButton, static_cast<int>(pad.front())};
    }
}

// Replaces one action's inputs in `list` (the named binding's entries).
void Rebind(std::vector<InputBinding>& list, const BindingTable::Action& a) {
    // Remembers whether a digital entry exists. The pointer itself can go stale when the list is
    // erased from below, so it is looked up again before use.
    InputBinding* first = nullptr;
    for (InputBinding& b : list) {
        // Analog entries are passed over, so a stick that shares the name keeps working. Only this
        // action's side is cleared, which leaves the opposite row's inputs alone.
        if (b.name != a.binding || !IsDigital(b)) continue;
        if (!first) first = &b;
        (a.negative ? b.negative : b.positive).clear();
        (a.negative ? b.negativeMouseButtons : b.mouseButtons).clear();
        (a.negative ? b.negativeGamepadButtons : b.gamepadButtons).clear();
    }
    if (!a.negative)
        std::erase_if(list, [&](const InputBinding& b) {
            return b.name == a.binding && IsPadAnalog(b) && IsTrigger(b.gamepadAxis);
        });
    // With no digital entry for this name, there is nowhere to put a key or button, so an empty
    // one is added.
    if (!first) {
        list.push_back(InputBinding{});
        first = &list.back();
        first->name = a.binding;
    } else {
        // The erase may have moved it.
        first = &*std::find_if(list.begin(), list.end(),
                               [&](const InputBinding& b) { return b.name == a.binding && IsDigital(b); });
    }
    if (a.key.kind == BoundInput::Kind::Key)
        (a.negative ? first->negative : first->positive).push_back(static_cast<Key>(a.key.code));
    if (a.key.kind == BoundInput::Kind::Mouse)
        (a.negative ? first->negativeMouseButtons : first->mouseButtons).push_back(a.key.code);
    if (a.pad.kind == BoundInput::Kind::PadButton)
        (a.negative ? first->negativeGamepadButtons : first->gamepadButtons)
            .push_back(static_cast<GamepadButton>(a.pad.code));
    // A trigger is an analog source and gets an entry of its own beside the digital one. Adding it
    // may reallocate the list and invalidate first, so this comes after the last use of that
    // pointer.
    if (a.pad.kind == BoundInput::Kind::PadAxis) {
        InputBinding trigger;
        trigger.name = a.binding;
        trigger.analog = InputBinding::Analog::Gamepad;
        trigger.gamepadAxis = static_cast<GamepadAxis>(a.pad.code);
        trigger.dead = TRIGGER_DEAD;
        trigger.sensitivity = 1;
        trigger.invert = a.negative;
        list.push_back(trigger);
    }
}
}  // namespace

// The code means nothing without the kind: 0 is the first mouse button under Mouse but
// GamepadButton::A under PadButton.
std::string BoundInput::Name() const {
    switch (kind) {
        case Kind::None:
            return "";
        case Kind::Key:
            return KeyName(static_cast<Key>(code));
        case Kind::Mouse:
            return "mouse " + std::to_string(code);
        case Kind::PadButton:
            return GamepadButtonName(static_cast<GamepadButton>(code));
        case Kind::PadAxis:
            return GamepadAxisName(static_cast<GamepadAxis>(code));
    }
    return "";
}

std::optional<BoundInput> BoundInput::FromName(std::string_view name, bool gamepad) {
    if (name.empty()) return std::nullopt;
    if (gamepad) {
        if (GamepadButton b = GamepadButtonFromName(name); b != GamepadButton::Count)
            return BoundInput{Kind::PadButton, static_cast<int>(b)};
        // The trigger test turns away the sticks and also Count, which the lookup returns for an
        // unknown name.
        if (GamepadAxis a = GamepadAxisFromName(name); IsTrigger(a))
            return BoundInput{Kind::PadAxis, static_cast<int>(a)};
        return std::nullopt;
    }
    // The length is checked before the seventh character is read. "mouse 2" gives code 2, while
    // "mouse 3" and "mouse 10" fall through to the key lookup.
    if (name.rfind("mouse ", 0) == 0 && name.size() == 7 && name[6] >= '0' && name[6] <= '2')
        return BoundInput{Kind::Mouse, name[6] - '0'};
    if (Key k = KeyFromName(name); k != Key::None) return BoundInput{Kind::Key, static_cast<int>(k)};
    return std::nullopt;
}

BindingTable BindingTable::FromBindings(const InputBindings& bindings) {
    BindingTable t;
    for (const Row& r : ROWS) {
        Action a{r.name, r.binding, r.negative, {}, {}};
        Defaults(bindings, a);
        t.actions_.push_back(a);
    }
    // The table has one dead zone for all sticks, taken from the first stick entry. If there is
    // none, DEFAULT_DEAD_ZONE stays.
    for (const InputBinding& b : bindings.All())
        if (IsPadAnalog(b) && !IsTrigger(b.gamepadAxis)) {
            t.deadZone = b.dead;
            break;
        }
    return t;
}

const BindingTable::Action* BindingTable::Find(std::string_view action) const {
    for (const Action& a : actions_)
        if (action == a.name) return &a;
    return nullptr;
}

// Replaces one slot and leaves the other device's slot as it was. An input already used by another
// action is accepted; Conflicts reports it afterwards.
bool BindingTable::Bind(std::string_view action, BoundInput input) {
    auto it =
        std::find_if(actions_.begin(), actions_.end(), [&](const Action& a) { return action == a.name; });
    if (it == actions_.end() || input.kind == BoundInput::Kind::None) return false;
    (input.IsGamepad() ? it->pad : it->key) = input;
    return true;
}

std::vector<BindingTable::Conflict> BindingTable::Conflicts() const {
    std::vector<Conflict> out;
    // Starting j after i gives each pair once and in table order: three actions on one key yield
    // (0,1), (0,2) and (1,2). A pair that shares both its key and its pad input is listed twice,
    // once for each.
    for (size_t i = 0; i < actions_.size(); ++i)
        for (size_t j = i + 1; j < actions_.size(); ++j) {
            const Action &a = actions_[i], &b = actions_[j];
            // Two empty slots compare equal, so without the test for None they would count as a
            // conflict.
            if (a.key.kind != BoundInput::Kind::None && a.key == b.key)
                out.push_back({a.name, b.name, a.key});
            if (a.pad.kind != BoundInput::Kind::None && a.pad == b.pad)
                out.push_back({a.name, b.name, a.pad});
        }
    return out;
}

void BindingTable::Load(const SettingsStore& store) {
    for (Action& a : actions_) {
        for (const char* slot : {"key", "pad"}) {
            const std::string key = KeyOf(a.name, slot);
            if (!store.HasKey(key)) continue;
            const bool gamepad = slot[0] == 'p';
            // A name that cannot be read leaves the slot with the input it had, so one bad entry
            // does not disturb the others.
            if (std::optional<BoundInput> input = BoundInput::FromName(store.GetString(key), gamepad))
                (gamepad ? a.pad : a.key) = *input;
        }
    }
    // The current value is the fallback when nothing is stored. Clamping covers both cases: a
    // stored 1.5 becomes 0.9.
    deadZone = math::Clamp(store.GetFloat("stick dead zone", deadZone), 0.0f, MAX_DEAD_ZONE);
    lookSensitivity = math::Clamp(store.GetFloat("stick look sensitivity", lookSensitivity),
                                  MIN_LOOK_SENSITIVITY, MAX_LOOK_SENSITIVITY);
}

void BindingTable::Save(SettingsStore& store) const {
    // Slots still at their defaults are written too. After a save, a later Load takes these names
    // over whatever new defaults input.json may bring.
    for (const Action& a : actions_) {
        store.SetString(KeyOf(a.name, "key"), a.key.Name());
        store.SetString(KeyOf(a.name, "pad"), a.pad.Name());
    }
    store.SetFloat("stick dead zone", deadZone);
    store.SetFloat("stick look sensitivity", lookSensitivity);
}

// Works on a copy, so base is unchanged and can be applied again after the player edits the table.
InputBindings BindingTable::Apply(const InputBindings& base) const {
    std::vector<InputBinding> list = base.All();
    for (const Action& a : actions_) Rebind(list, a);
    for (InputBinding& b : list) {
        // Triggers keep their own dead value, such as the TRIGGER_DEAD that Rebind gives them; the
        // player's setting is for sticks.
        if (!IsPadAnalog(b) || IsTrigger(b.gamepadAxis)) continue;
        b.dead = deadZone;
        // This multiplies, so base must not be the result of an earlier Apply: 2 with a factor of
        // 1.5 gives 3, and feeding that back would give 4.5.
        if (b.name == "Mouse X" || b.name == "Mouse Y") b.sensitivity *= lookSensitivity;
    }
    return InputBindings::FromList(std::move(list));
}

bool BindingTable::Install(std::string& error) const {
    // Starts from the file and not from the bindings in use, which may already carry the look
    // factor. On failure Input keeps the bindings it has.
    std::optional<InputBindings> file = InputBindings::Load(AssetPaths::Resolve("input.json"), error);
    if (!file) return false;
    Input::SetBindings(Apply(*file));
    return true;
}
