#pragma once
// Tests that draw with GL open a real window, hidden, on the virtual display
// their test runs under (xvfb-run, Mesa's software GL).
#include <memory>
#include <string>

#include "platform/render/Window.h"

// A hidden window of exactly `width` × `height` pixels (no vsync, no growing
// on dense displays), or null with `error`.
inline std::unique_ptr<Window> OpenHiddenWindow(int width, int height, std::string& error) {
    WindowSettings s;
    s.width = width;
    s.height = height;
    s.hidden = true;
    s.vsync = false;
    s.scaleWithDpi = false;
    return Window::Open(s, error);
}
