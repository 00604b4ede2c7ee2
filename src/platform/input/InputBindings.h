#pragma once
// Named axes and buttons and the devices bound to them, read from
// assets/input.json:
//
//   { "bindings": [
//       { "name": "Horizontal", "positive": ["d", "right"], "negative": ["a", "left"],
//         "gravity": 3, "sensitivity": 3, "snap": true },
//       { "name": "Horizontal", "gamepadAxis": "left x", "dead": 0.19 },
//       { "name": "Mouse X", "mouseAxis": "x", "sensitivity": 0.1 },
//       { "name": "Fire2", "mouseButtons": [1], "gamepadButtons": ["left shoulder"] } ] }
//
// Fields of a binding (all optional but "name"):
//   positive, negative            key names (Key.h), e.g. "w", "left shift", "f1"
//   mouseButtons, negativeMouseButtons   0 primary, 1 secondary, 2 middle
//   gamepadButtons, negativeGamepadButtons   names from Gamepad.h
//   mouseAxis                     "x", "y" (motion, px × sensitivity), "scroll x", "scroll y" (notches)
//   gamepadAxis                   "left x", ... "right trigger" (Gamepad.h)
//   sensitivity (3)  units/s a key axis moves toward its target; the factor on analog axes
//   gravity (3)      units/s a key axis falls back to 0 when released
//   dead (0.001)     analog values below this read 0; the rest is rescaled to 0..1
//   snap (false)     a key axis pressed the other way jumps to 0 first
//   invert (false)   flips the value
// A button is held while any of its positive inputs is held, or its analog
// value exceeds 0.5. Several bindings may share a name: the largest magnitude wins.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/Key.h"

struct InputBinding {
    enum class Analog : uint8_t { None, MouseX, MouseY, ScrollX, ScrollY, Gamepad };

    std::string name;
    std::vector<Key> positive, negative;
    std::vector<int> mouseButtons, negativeMouseButtons;
    std::vector<GamepadButton> gamepadButtons, negativeGamepadButtons;
    Analog analog = Analog::None;
    GamepadAxis gamepadAxis = GamepadAxis::Count;
    float sensitivity = 3.0f;
    float gravity = 3.0f;
    float dead = 0.001f;
    bool snap = false;
    bool invert = false;

    float eased = 0;  // the keys' eased state, carried over frames
    float value = 0;  // this frame: eased keys or the analog source, whichever is stronger
    float raw = 0;    // this frame, unsmoothed
    bool held = false;
};

class InputBindings {
public:
    static std::optional<InputBindings> Parse(std::string_view text, const std::string& file,
                                              std::string& error);
    static std::optional<InputBindings> Load(const std::string& path, std::string& error);
    // Bindings made in code (a rebinding table applied to the file's), in this order.
    static InputBindings FromList(std::vector<InputBinding> list);

    // Advances every binding by one frame of `frameSeconds`, reading the device state from Input.
    void Update(float frameSeconds);
    void ResetState();
    void SetVirtual(std::string_view name, float value);

    float Axis(std::string_view name) const;
    float AxisRaw(std::string_view name) const;
    bool Held(std::string_view name) const;
    bool Down(std::string_view name) const;
    bool Up(std::string_view name) const;
    bool Has(std::string_view name) const;

    const std::vector<InputBinding>& All() const { return bindings_; }

private:
    struct Named {
        std::vector<size_t> bindings;
        float virtualValue = 0;
        float value = 0, raw = 0;
        bool held = false, wasHeld = false;
    };
    const Named* Find(std::string_view name) const;

    std::vector<InputBinding> bindings_;
    std::map<std::string, Named, std::less<>> named_;
};
