/*
 * Translates gamepad buttons and axes to and from their text names. Two tables hold the names,
 * indexed by enum value, so one table serves both directions. Lookup by name ignores case and
 * scans the table; lookup by value is a bounds-checked index. Count stands for "unknown" one way
 * and turns into "none" the other.
 */
#include "platform/input/Gamepad.h"

#include <array>
#include <cctype>
#include <string>

namespace {
// Must stay in the order of GamepadButton, since the position is the value: "back" is at index 4,
// as Back is. A new enumerator without a name here would leave a null entry, which the string
// comparison below cannot take.
constexpr std::array<const char*, static_cast<size_t>(GamepadButton::Count)> kButtons = {"a",
                                                                                         "b",
                                                                                         "x",
                                                                                         "y",
                                                                                         "back",
                                                                                         "guide",
                                                                                         "start",
                                                                                         "left stick",
                                                                                         "right stick",
                                                                                         "left shoulder",
                                                                                         "right shoulder",
                                                                                         "dpad up",
                                                                                         "dpad down",
                                                                                         "dpad left",
                                                                                         "dpad right"};
// Bound to the order of GamepadAxis in the same way.
constexpr std::array<const char*, static_cast<size_t>(GamepadAxis::Count)> kAxes = {
    "left x", "left y", "right x", "right y", "left trigger", "right trigger"};

std::string Lower(std::string_view s) {
    std::string out;
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
    // hence the cast to unsigned char.
    for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

GamepadButton GamepadButtonFromName(std::string_view name) {
    std::string lower = Lower(name);
    for (size_t i = 0; i < kButtons.size(); ++i)
        if (lower == kButtons[i]) return static_cast<GamepadButton>(i);
    // Also the result for "none", so an unknown button survives a trip through its name.
    return GamepadButton::Count;
}

const char* GamepadButtonName(GamepadButton button) {
    size_t i = static_cast<size_t>(button);
    return i < kButtons.size() ? kButtons[i] : "none";
}

GamepadAxis GamepadAxisFromName(std::string_view name) {
    std::string lower = Lower(name);
    for (size_t i = 0; i < kAxes.size(); ++i)
        if (lower == kAxes[i]) return static_cast<GamepadAxis>(i);
    return GamepadAxis::Count;
}

const char* GamepadAxisName(GamepadAxis axis) {
    size_t i = static_cast<size_t>(axis);
    return i < kAxes.size() ? kAxes[i] : "none";
}
