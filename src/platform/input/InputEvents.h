#pragma once
// The window's event pump: the one place SDL events become input. The window
// loop calls Pump() once per frame, before Input::BeginFrame().
#include <cstdint>

struct PumpResult {
    bool quit = false;     // the user closed the window (or the system asked to quit)
    bool resized = false;  // the window changed size: Screen already holds the new size
    int width = 0;         // px, the window's size after this pump
    int height = 0;
};

class InputEvents {
public:
    // Reads every pending SDL event into Input: keys (by physical position),
    // mouse buttons, position, relative motion and wheel, fingers, gamepads
    // and typed text; applies Input's cursor lock and visibility to the window.
    // Focus loss releases everything held. Without SDL video (headless runs,
    // tests) it does nothing and reports nothing.
    static PumpResult Pump();
};
