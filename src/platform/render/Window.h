#pragma once
// The game window and its OpenGL 3.3 core context (SDL2 + libepoxy), with the
// renderer that draws into it and the interface drawn over it. Open() fails
// with a clear message, never a crash, when there is no display or no GL 3.3.
// Headless runs never open one.
//
// Sizes: Screen (platform/input) holds the window's size in points, the units
// of input, widgets and cameras; the picture is drawn at the drawable size in
// pixels, larger on dense displays. At more than the usual 96 dpi the window
// opens larger by that factor when it fits. SDL events are read by the input
// module's pump (InputEvents::Pump), which also follows resizes.
#include <memory>
#include <string>
#include <vector>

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

class Window {
public:
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SetFullScreen(bool fullScreen);
    bool IsFullScreen() const;
    void ToggleFullScreen() { SetFullScreen(!IsFullScreen()); }
    void SetVsync(bool vsync);
    bool Vsync() const;
    int Width() const;  // drawable pixels
    int Height() const;
    float DpiScale() const;  // pixels per point, times the display's density over 96 dpi
    // GL is drawn by the processor (Mesa's llvmpipe or softpipe), not a graphics card.
    bool IsSoftwareRenderer() const;

    // The frame's drawing, in this order:
    //   BeginOverlayFrame   the interface builds its draw lists (Ui::BuildFrame)
    //   RenderScene         every camera, then the screen tint
    //   DrawOverlay         the interface over the picture
    //   Present             a requested screenshot is written, then the frame shown
    void BeginOverlayFrame();
    void RenderScene();
    void DrawOverlay();
    void Present();

    // Reads the picture drawn so far (RGBA8, rows bottom-up, drawable size), before Present.
    std::vector<uint8_t> ReadScreen() const;

    void* NativeWindow() const;     // SDL_Window*
    void* NativeGlContext() const;  // SDL_GLContext
    const RenderStats& Stats() const { return Renderer::Stats(); }

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
