/*
 * Converts between Key values and their lower-case names through one table indexed by the enum's
 * value, so both directions agree.
 */
#include "platform/input/Key.h"

#include <array>
#include <cctype>
#include <string>

namespace {
// The order must match the enum: "a" sits at index 1 because Key::A is 1. A key added to the enum
// needs its name at the same place, or every later name shifts.
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> kNames = {
    "none",       "a",           "b",         "c",          "d",        "e",         "f",      "g",
    "h",          "i",           "j",         "k",          "l",        "m",         "n",      "o",
    "p",          "q",           "r",         "s",          "t",        "u",         "v",      "w",
    "x",          "y",           "z",         "0",          "1",        "2",         "3",      "4",
    "5",          "6",           "7",         "8",          "9",        "f1",        "f2",     "f3",
    "f4",         "f5",          "f6",        "f7",         "f8",       "f9",        "f10",    "f11",
    "f12",        "space",       "tab",       "return",     "escape",   "backspace", "delete", "insert",
    "home",       "end",         "page up",   "page down",  "up",       "down",      "left",   "right",
    "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt", "-",      "=",
    "[",          "]",           ";",         "'",          ",",        ".",         "/",      "\\",
    "`"};
}  // namespace

// Case is ignored and two aliases are mapped first, so "Enter" becomes "return" and gives
// Key::Return.
Key KeyFromName(std::string_view name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "enter") lower = "return";
    if (lower == "esc") lower = "escape";
    // Starts past "none", which reaches Key::None by the final return like an unknown name.
    for (size_t i = 1; i < kNames.size(); ++i)
        if (lower == kNames[i]) return static_cast<Key>(i);
    return Key::None;
}

const char* KeyName(Key key) {
    size_t i = static_cast<size_t>(key);
    return i < kNames.size() ? kNames[i] : "none";
}
