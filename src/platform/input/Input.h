#pragma once
// What the player pressed, as the game reads it: keys held, pressed this frame
// and released this frame. Devices (the window's events, an input script, a
// test) feed it through the Set* calls; BeginFrame turns one frame's changes
// into the "this frame" answers.
#include <array>
#include <cstdint>

#include "platform/input/Key.h"

class Input {
public:
    static bool GetKey(Key key);      // held now
    static bool GetKeyDown(Key key);  // went down this frame
    static bool GetKeyUp(Key key);    // went up this frame
    static bool AnyKeyDown();

    // Device side.
    static void SetKey(Key key, bool down);
    // Starts a new frame: changes since the last call become this frame's downs and ups.
    static void BeginFrame();
    // Everything up, nothing pressed (scene changes, tests).
    static void Reset();

private:
    static constexpr size_t N = static_cast<size_t>(Key::Count);
    static inline std::array<uint8_t, N> held_{};     // state now, as devices report it
    static inline std::array<uint8_t, N> current_{};  // state the game sees this frame
    static inline std::array<uint8_t, N> previous_{};
    static inline std::array<uint8_t, N> pressedSince_{};  // went down and up again within one frame
};
