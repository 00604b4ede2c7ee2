#include "platform/render/Window.h"

#include <epoxy/gl.h>
// epoxy first; SDL's own GL header is never included.
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Overlay.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    bool ownsImGui = false;
    bool imguiReady = false;
    bool vsync = true;
    bool captured = false;
    bool videoStarted = false;

    void UpdateScreen() {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        SDL_GetWindowSize(window, &pw, &ph);
        Screen::width = std::max(w, 1);
        Screen::height = std::max(h, 1);
        float ddpi = 0, hdpi = 0, vdpi = 0;
        float density =
            SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, &hdpi, &vdpi) == 0 && hdpi > 0
                ? std::clamp(hdpi / 96.0f, 1.0f, 4.0f)
                : 1.0f;
        Screen::dpiScale = density * (pw > 0 ? static_cast<float>(w) / pw : 1.0f);
        Screen::fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    }

    ~Impl() {
        if (imguiReady) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
        }
        if (ownsImGui) ImGui::DestroyContext();
        RenderBackend::fontsChanged = nullptr;
        renderer.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {
// Clear reasons for the user, with what to try.
std::string NoDisplay(const char* what) {
    return std::string("cannot open a window: ") + what + " (" + SDL_GetError() +
           "). Is a display available? Set DISPLAY, run under xvfb-run, or use --headless.";
}
}  // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = NoDisplay("no video device");
        return nullptr;
    }
    impl->videoStarted = true;
    const int samples =
        settings.antialiasing >= 0 ? settings.antialiasing : QualitySettings::Current().antialiasing;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);

    // A larger window on dense displays, if it fits.
    int width = settings.width, height = settings.height;
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (settings.scaleWithDpi && SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0 && hdpi > 110.0f) {
        float scale = std::min(hdpi / 96.0f, 3.0f);
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && width * scale <= usable.w &&
            height * scale <= usable.h) {
            width = static_cast<int>(width * scale);
            height = static_cast<int>(height * scale);
        }
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, flags);
    if (!impl->window && samples > 0) {
        // No multisampled visual: try again without.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, flags);
    }
    if (!impl->window) {
        error = NoDisplay("the window could not be created");
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("cannot open a window: no OpenGL 3.3 core context (") + SDL_GetError() +
                "). The graphics driver must support OpenGL 3.3; Mesa's llvmpipe does.";
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (epoxy_gl_version() < 33) {
        error = "cannot open a window: OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + " found, 3.3 needed";
        return nullptr;
    }
    impl->vsync = settings.vsync;
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    impl->UpdateScreen();

    impl->renderer = std::make_unique<GlRenderer>();
    if (!impl->renderer->Init(error)) {
        error = "renderer: " + error;
        return nullptr;
    }

    // The overlay: the ui module's ImGui context if it made one already.
    if (!ImGui::GetCurrentContext()) {
        ImGui::CreateContext();
        impl->ownsImGui = true;
    }
    ImGui::GetIO().IniFilename = nullptr;
    impl->imguiReady = ImGui_ImplSDL2_InitForOpenGL(impl->window, impl->context) &&
                       ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!impl->imguiReady) Log::Warning("Window: the overlay could not start; no interface will be drawn");
    RenderBackend::fontsChanged = [] {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    };

    Log::Info("Window: ", Screen::width, " x ", Screen::height, " pixels, ", glGetString(GL_RENDERER),
              ", OpenGL ", glGetString(GL_VERSION));
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::HandleEvent(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    if (impl_->imguiReady) ImGui_ImplSDL2_ProcessEvent(&e);
    switch (e.type) {
        case SDL_QUIT:
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                impl_->UpdateScreen();
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                                  (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                ToggleFullScreen();
            break;
        default:
            break;
    }
    return false;
}

WindowInput Window::PollEvents() {
    WindowInput in;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (HandleEvent(&e)) in.quit = true;
        if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !e.key.repeat) {
            std::string name = SDL_GetScancodeName(e.key.keysym.scancode);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name == "pageup") name = "page up";
            if (name == "pagedown") name = "page down";
            in.keys.push_back({name, e.type == SDL_KEYDOWN});
        } else if (e.type == SDL_MOUSEMOTION) {
            in.mouseDelta += Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
        } else if (e.type == SDL_MOUSEWHEEL) {
            in.wheel += static_cast<float>(e.wheel.y);
        }
    }
    int x = 0, y = 0;
    Uint32 buttons = SDL_GetMouseState(&x, &y);
    int pw = 1, ph = 1;
    SDL_GetWindowSize(impl_->window, &pw, &ph);
    // Window points to drawable pixels, origin at the bottom-left.
    float sx = static_cast<float>(Screen::width) / std::max(pw, 1),
          sy = static_cast<float>(Screen::height) / std::max(ph, 1);
    in.mousePosition = {x * sx, Screen::height - y * sy};
    in.mouseButtons[0] = buttons & SDL_BUTTON(SDL_BUTTON_LEFT);
    in.mouseButtons[1] = buttons & SDL_BUTTON(SDL_BUTTON_RIGHT);
    in.mouseButtons[2] = buttons & SDL_BUTTON(SDL_BUTTON_MIDDLE);
    return in;
}

void Window::SetMouseCaptured(bool captured) {
    if (captured == impl_->captured) return;
    impl_->captured = captured;
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

void Window::SetFullScreen(bool fullScreen) {
    SDL_SetWindowFullscreen(impl_->window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    impl_->UpdateScreen();
}

bool Window::IsFullScreen() const {
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetVsync(bool vsync) {
    impl_->vsync = vsync;
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

bool Window::Vsync() const {
    return impl_->vsync;
}
int Window::Width() const {
    return Screen::width;
}
int Window::Height() const {
    return Screen::height;
}
float Window::DpiScale() const {
    return Screen::dpiScale;
}

bool Window::IsSoftwareRenderer() const {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string r = renderer ? renderer : "";
    return r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
           r.find("Software") != std::string::npos;
}

void Window::BeginOverlayFrame() {
    if (!impl_->imguiReady) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    if (Overlay::buildFrame) {
        Overlay::buildFrame();
    } else {
        ImGui::NewFrame();
        ImGui::Render();
    }
}

void Window::RenderScene() {
    impl_->renderer->RenderScene(Screen::width, Screen::height);
}

void Window::DrawOverlay() {
    if (!impl_->imguiReady) return;
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || !data->Valid) return;
    glViewport(0, 0, Screen::width, Screen::height);
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

std::vector<uint8_t> Window::ReadScreen() const {
    return impl_->renderer->ReadPixels(0, 0, 0, Screen::width, Screen::height);
}

void Window::Present() {
    if (Screenshot::HasRequest()) {
        Screenshot::Request r = Screenshot::TakeRequest();
        int w = Screen::width * r.superSize, h = Screen::height * r.superSize;
        std::vector<uint8_t> pixels = r.superSize > 1 ? impl_->renderer->RenderLarge(w, h) : ReadScreen();
        std::string error;
        if (pixels.empty() || !Screenshot::WritePng(r.path, w, h, pixels.data(), true, error))
            Log::Warning("Screenshot: ", error.empty() ? "nothing drawn" : error);
        else
            Log::Info("Screenshot: wrote ", r.path, " (", w, " x ", h, ")");
    }
    SDL_GL_SwapWindow(impl_->window);
}

void* Window::NativeWindow() const {
    return impl_->window;
}
void* Window::NativeGlContext() const {
    return impl_->context;
}
