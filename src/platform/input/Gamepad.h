#pragma once
// Gamepad buttons and axes, independent of the window library (the order
// follows the common controller layout). Stick axes are -1..1 with x to the
// right and y up; triggers are 0..1.
#include <cstdint>
#include <string_view>

enum class GamepadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// "a", "left shoulder", "dpad up" ...; Count when unknown.
GamepadButton GamepadButtonFromName(std::string_view name);
const char* GamepadButtonName(GamepadButton button);
// "left x", "right y", "left trigger" ...; Count when unknown.
GamepadAxis GamepadAxisFromName(std::string_view name);
const char* GamepadAxisName(GamepadAxis axis);
