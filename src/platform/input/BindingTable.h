#pragma once
// The player's rebindable actions: one keyboard-or-mouse input and one gamepad
// input each, over the named bindings of assets/input.json, stored with the
// other settings. Defaults come from the file's bindings; a stored choice
// replaces that action's inputs of its kind, so "w" rebound to "i" moves
// forward on "i" alone (the arrow key that also did goes with it).
//
// Stored keys: "binding <action> key" ("w", "left shift", "mouse 0") and
// "binding <action> pad" ("a", "right shoulder", "right trigger"), "stick dead
// zone" (0..0.9 of the stick's travel) and "stick look sensitivity" (a factor
// on the look stick). Unknown or unreadable stored names keep the default.
//
//     BindingTable table = BindingTable::FromBindings(Input::Bindings());
//     table.Load(SettingsStore::Current());
//     Input::SetBindings(table.Apply(fileBindings));
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/InputBindings.h"
#include "platform/input/Key.h"

class SettingsStore;

// One physical input: a key, a mouse button, a gamepad button or trigger.
struct BoundInput {
    enum class Kind : uint8_t { None, Key, Mouse, PadButton, PadAxis };
    Kind kind = Kind::None;
    int code = 0;  // Key, mouse button (0..2), GamepadButton or GamepadAxis

    bool IsGamepad() const { return kind == Kind::PadButton || kind == Kind::PadAxis; }
    bool operator==(const BoundInput&) const = default;
    // "w", "mouse 1", "left shoulder", "right trigger"; "" for None.
    std::string Name() const;
    // The inverse of Name for one kind of device (a key or mouse button, or a
    // pad button or trigger: "a" is a key and a pad button); nullopt for a name
    // that is none. The sticks move and look and are not bound here.
    static std::optional<BoundInput> FromName(std::string_view name, bool gamepad);
};

class BindingTable {
public:
    static constexpr float DEFAULT_DEAD_ZONE = 0.19f;  // of the stick's travel
    static constexpr float MAX_DEAD_ZONE = 0.9f;
    static constexpr float MIN_LOOK_SENSITIVITY = 0.1f, MAX_LOOK_SENSITIVITY = 5.0f;

    struct Action {
        const char* name;     // "Fire"; the settings key's middle and the options page's row
        const char* binding;  // the named binding it drives ("Fire1")
        bool negative;        // the binding's negative side ("Move Back" is "Vertical" down)
        BoundInput key;       // keyboard or mouse
        BoundInput pad;       // gamepad button or trigger
    };
    struct Conflict {
        std::string first, second;  // action names, in table order
        BoundInput input;
    };

    // The actions with the inputs `bindings` gives them (the file's defaults).
    static BindingTable FromBindings(const InputBindings& bindings);

    const std::vector<Action>& Actions() const { return actions_; }
    const Action* Find(std::string_view action) const;
    // Binds `input` to the action's keyboard or gamepad slot (by the input's kind).
    // False for an unknown action or an input of no kind.
    bool Bind(std::string_view action, BoundInput input);
    // Two actions on one input, each pair once.
    std::vector<Conflict> Conflicts() const;

    float deadZone = DEFAULT_DEAD_ZONE;
    float lookSensitivity = 1.0f;

    // Reads stored choices over the current ones; writes every slot and the stick settings.
    void Load(const SettingsStore& store);
    void Save(SettingsStore& store) const;

    // `base` (the file's bindings) with every action's inputs replaced by this
    // table's, the stick dead zone on every stick binding and the look factor on
    // the "Mouse X" and "Mouse Y" sticks.
    InputBindings Apply(const InputBindings& base) const;
    // Applies the table to assets/input.json's bindings and hands them to Input
    // (so applying twice is applying once). False with `error` when the file is bad.
    bool Install(std::string& error) const;

private:
    std::vector<Action> actions_;
};
