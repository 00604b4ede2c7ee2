#pragma once
// The game window and its OpenGL 3.3 core context (SDL2 + libepoxy), with the
// renderer that draws into it. Open() fails with a clear message, never a
// crash, when there is no display or no GL 3.3. Headless runs never open one.
//
// Sizes: WindowSettings are in window points; at a display density above the
// usual 96 dpi the window is made larger by that factor (when it fits), and
// Screen::width/height always hold the drawable size in pixels.
// F11 or Alt+Enter toggles full screen.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

struct WindowSettings {
    std::string title = "frontline";
    int width = 1280, height = 720;  // points
    bool fullScreen = false;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;       // tests and benchmarks: draw without showing the window
    bool scaleWithDpi = true;  // grow the window on dense displays
    int antialiasing = -1;     // multisamples; -1: from the quality level
};

// What one PollEvents call saw. Key names are SDL's, in lower case ("a",
// "left shift", "space"), matching KeyFromName.
struct WindowInput {
    std::vector<std::pair<std::string, bool>> keys;  // name, down
    Vec2 mouseDelta{0, 0};                           // pixels moved, y down
    Vec2 mousePosition{0, 0};                        // pixels from the bottom-left
    bool mouseButtons[3] = {false, false, false};    // left, right, middle held
    float wheel = 0;
    bool quit = false;
};

class Window {
public:
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles one SDL event (an SDL_Event*): resizes, full-screen keys, the overlay's
    // input. True when the event asks the program to quit. For the input module's pump.
    bool HandleEvent(const void* sdlEvent);
    // A simple event pump for programs without the input module's: drains SDL's
    // queue through HandleEvent and reports keys and the mouse.
    WindowInput PollEvents();
    // Hides the pointer and reports relative motion only.
    void SetMouseCaptured(bool captured);

    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;
    void ToggleFullScreen() { SetFullScreen(!IsFullScreen()); }
    void SetVsync(bool vsync);
    bool Vsync() const;
    int Width() const;  // drawable pixels
    int Height() const;
    float DpiScale() const;
    // GL is drawn by the processor (Mesa's llvmpipe or softpipe), not a graphics card.
    bool IsSoftwareRenderer() const;

    // The frame's drawing, in this order (see Overlay.h).
    void BeginOverlayFrame();
    void RenderScene();
    void DrawOverlay();
    // Writes a requested screenshot, then shows the frame.
    void Present();

    // Reads the picture drawn so far (RGBA8, rows bottom-up), before Present.
    std::vector<uint8_t> ReadScreen() const;

    void* NativeWindow() const;     // SDL_Window*
    void* NativeGlContext() const;  // SDL_GLContext
    const RenderStats& Stats() const { return Renderer::Stats(); }

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
