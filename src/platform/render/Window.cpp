/*
 * Opens an SDL window with an OpenGL 3.3 core context and carries out the drawing steps on it.
 * Open fills an Impl step by step; on failure it returns null, and the Impl's destructor releases
 * what was made so far. BeginOverlayFrame builds the interface that DrawOverlay later draws over
 * the scene, and Present comes last, serving a waiting screenshot before it swaps the buffers. Two
 * units are in play: window points for Screen and layout, drawable pixels for GL.
 */
#include "platform/render/Window.h"

#include <epoxy/gl.h>
// epoxy first; SDL's own GL header is never included.
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/Screen.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiRenderBridge.h"

// The handles and flags record which steps of Open were completed, so the destructor undoes only
// those.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    bool overlayReady = false;
    bool vsync = true;
    bool videoStarted = false;

    // Screen follows the window in points; the picture is the drawable in pixels.
    void UpdateScreen() {
        int pw = 0, ph = 0;
        SDL_GetWindowSize(window, &pw, &ph);
        Screen::SetSize(pw, ph);
    }
    void Drawable(int& w, int& h) const {
        SDL_GL_GetDrawableSize(window, &w, &h);
        // At least one pixel each way, so a window of zero size cannot give an empty picture.
        w = std::max(w, 1);
        h = std::max(h, 1);
    }

    ~Impl() {
        // Teardown runs in the reverse order of Open. The texture resolver holds a raw pointer to
        // the renderer and is cleared first; the interface backend and the renderer go while the
        // GL context still exists.
        if (overlayReady) {
            UiRender::SetTextureResolver(nullptr);
            ImGui_ImplOpenGL3_Shutdown();
            Ui::Shutdown();
        }
        renderer.reset();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {
// Clear reasons for the user, with what to try.
std::string NoDisplay(const char* what) {
    // SDL_GetError gives the latest SDL error, so call this straight after the call that failed.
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
    // A negative setting takes the quality level's sample count; 0 explicitly turns antialiasing
    // off.
    const int samples =
        settings.antialiasing >= 0 ? settings.antialiasing : QualitySettings::Current().antialiasing;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before either.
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
    // The window does not exist yet, so the first display is measured. At 192 dpi the scale is 2
    // and 1280 x 720 becomes 2560 x 1440; if that does not fit the usable area, the size stays
    // unscaled. Up to 110 dpi nothing changes.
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
    // The desktop variant covers the screen without switching the display mode.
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
    // Checks the version actually received. epoxy encodes it as major times 10 plus minor, so 3.3
    // is 33, and it needs the context to be current.
    if (epoxy_gl_version() < 33) {
        error = "cannot open a window: OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + " found, 3.3 needed";
        return nullptr;
    }
    impl->vsync = settings.vsync;
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    impl->UpdateScreen();

    impl->renderer = std::make_unique<GlRenderer>();
    if (!impl->renderer->Init(error)) {
        error = "renderer: " + error;
        return nullptr;
    }

    // The interface: the ui module's ImGui context and fonts, drawn by ImGui's GL
    // backend; its images are our textures.
    UiRender::EnsureContext();
    // The resolver keeps this raw pointer. Moving impl into the Window below does not move the
    // renderer itself, so the pointer stays good until the destructor clears the resolver.
    GlRenderer* renderer = impl->renderer.get();
    UiRender::SetTextureResolver([renderer](std::string_view sprite) -> ImTextureID {
        GLuint id = renderer->UiTextureFor(std::string(sprite));
        // GL texture names start at 1, so 0 means there is no texture and becomes null.
        return id ? reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(id)) : nullptr;
    });
    impl->overlayReady = ImGui_ImplOpenGL3_Init("#version 330 core");
    // Not fatal: the window still draws the scene, and BeginOverlayFrame and DrawOverlay return at
    // once.
    if (!impl->overlayReady) Log::Warning("Window: the interface could not start; none will be drawn");

    int w = 0, h = 0;
    impl->Drawable(w, h);
    Log::Info("Window: ", w, " x ", h, " pixels, ", glGetString(GL_RENDERER), ", OpenGL ",
              glGetString(GL_VERSION));
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

void Window::SetFullScreen(bool fullScreen) {
    SDL_SetWindowFullscreen(impl_->window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The switch can change the window's size, and the layout works from Screen.
    impl_->UpdateScreen();
}

bool Window::IsFullScreen() const {
    // SDL's desktop full-screen value contains this bit, so the test also recognises the mode set
    // by SetFullScreen.
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetVsync(bool vsync) {
    // Remembers what was asked for; Vsync returns this, not what the driver accepted.
    impl_->vsync = vsync;
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

bool Window::Vsync() const {
    return impl_->vsync;
}
int Window::Width() const {
    int w = 0, h = 0;
    impl_->Drawable(w, h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    impl_->Drawable(w, h);
    return h;
}

float Window::DpiScale() const {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    // Density is relative to 96 dpi and held within 1..4, or 1 when the display reports none. It
    // is then multiplied by the pixels per point: 144 dpi with equal pixel and point widths gives
    // 1.5.
    float density =
        SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(impl_->window), &ddpi, &hdpi, &vdpi) == 0 && hdpi > 0
            ? std::clamp(hdpi / 96.0f, 1.0f, 4.0f)
            : 1.0f;
    return density * static_cast<float>(Width()) / std::max(Screen::Width(), 1);
}

bool Window::IsSoftwareRenderer() const {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, which must not reach std::string; the empty name then matches
    // nothing and the answer is false.
    std::string r = renderer ? renderer : "";
    return r.find("llvmpipe") != std::string::npos || r.find("softpipe") != std::string::npos ||
           r.find("Software") != std::string::npos;
}

void Window::BeginOverlayFrame() {
    if (!impl_->overlayReady) return;
    ImGui_ImplOpenGL3_NewFrame();  // uploads the font atlas the first time
    Ui::BuildFrame();
}

void Window::RenderScene() {
    int w = 0, h = 0;
    impl_->Drawable(w, h);
    impl_->renderer->RenderScene(w, h);
}

void Window::DrawOverlay() {
    if (!impl_->overlayReady) return;
    ImDrawData* data = UiRender::DrawData();
    // ImGui has no valid draw data until a frame was built and rendered, so there is nothing to
    // draw before that.
    if (!data || !data->Valid) return;
    int w = 0, h = 0;
    impl_->Drawable(w, h);
    // The interface is laid out in points; on a dense display each point covers several pixels.
    data->FramebufferScale = ImVec2(static_cast<float>(w) / std::max(Screen::Width(), 1),
                                    static_cast<float>(h) / std::max(Screen::Height(), 1));
    glViewport(0, 0, w, h);
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

std::vector<uint8_t> Window::ReadScreen() const {
    int w = 0, h = 0;
    impl_->Drawable(w, h);
    return impl_->renderer->ReadPixels(0, 0, 0, w, h);
}

void Window::Present() {
    if (Screenshot::HasRequest()) {
        // Taking the request before the work means a failed write is reported once and not tried
        // again on the next frame.
        Screenshot::Request r = Screenshot::TakeRequest();
        int w = 0, h = 0;
        impl_->Drawable(w, h);
        // WritePng must be given the enlarged size: a drawable of 1280 x 720 at superSize 2 gives
        // 2560 x 1440.
        w *= r.superSize;
        h *= r.superSize;
        // At size 1 the finished frame is read back, overlay included. This has to happen before
        // the swap, after which the back buffer's contents are undefined.
        std::vector<uint8_t> pixels = r.superSize > 1 ? impl_->renderer->RenderLarge(w, h) : ReadScreen();
        std::string error;
        // With no pixels WritePng is not called and error stays empty, which is why the warning
        // has its own text for that case. GL rows start at the bottom, hence the true.
        if (pixels.empty() || !Screenshot::WritePng(r.path, w, h, pixels.data(), true, error))
            Log::Warning("Screenshot: ", error.empty() ? "nothing drawn" : error);
        else
            Log::Info("Screenshot: wrote ", r.path, " (", w, " x ", h, ")");
    }
    SDL_GL_SwapWindow(impl_->window);
}

void* Window::NativeWindow() const {
    // The window keeps ownership; the pointer is good only as long as this object lives.
    return impl_->window;
}
void* Window::NativeGlContext() const {
    return impl_->context;
}
