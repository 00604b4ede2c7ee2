#include "app/WindowRunner.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>

#include "app/LevelViews.h"
#include "app/StepPacer.h"
#include "app/UiDump.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/input/InputScript.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "player/FpsActorController.h"

namespace {
constexpr float FIXED_FRAME = StepPacer::STEP;    // s per frame for a screenshot or a script (repeatable)
constexpr float MAX_FRAME = 0.25f;                // s; a longer stall counts as this much
constexpr int MAX_SCRIPTED_STEPS_PER_FRAME = 32;  // x1 at 2 frames a second; slower machines fall behind
constexpr int FPS_FROM_FRAME = 60;                // a screenshot run reports the frame rate after loading
constexpr const char* QUALITY_KEY = "quality level";
constexpr int SOFTWARE_QUALITY = 2;  // "Simple": about 30 frames a second with Mesa's llvmpipe
constexpr const char* VSYNC_KEY = "vsync";

// F12's picture: the next free "frontline-NNN.png" in "screenshots" beside the
// stored settings (the working folder when nothing is stored).
std::string NextScreenshotPath() {
    const std::string& settings = SettingsStore::Current().FilePath();
    std::filesystem::path folder = settings.empty()
                                       ? std::filesystem::path(".")
                                       : std::filesystem::path(settings).parent_path() / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "frontline-%03d.png", n);
        if (!std::filesystem::exists(folder / name, ec)) return (folder / name).string();
    }
}

// The free camera looks round the level only while none of the player's
// cameras shows it (before the first spawn, while spectating).
void FollowPlayerCameras(Scene& scene) {
    Object* observer = scene.BuildIndex() >= 2 ? scene.Find("ObserverCamera") : nullptr;
    if (!observer) return;
    const FpsActorController* player = FpsActorController::instance;
    const bool playerView = player && player->Mode() != FpsActorController::CameraMode::Off;
    if (observer->ActiveSelf() == playerView) observer->SetActive(!playerView);
}
}  // namespace

std::unique_ptr<Window> OpenGameWindow(const Options& o, std::string& error) {
    WindowSettings ws;
    ws.vsync = o.screenshot.empty() && SettingsStore::Current().GetInt(VSYNC_KEY, 1) == 1;
    if (o.windowWidth > 0) {
        // An asked-for size is the size in pixels: no growing on dense displays.
        ws.width = o.windowWidth;
        ws.height = o.windowHeight;
        ws.scaleWithDpi = false;
    }
    return Window::Open(ws, error);
}

int RunWindowed(Game& game, int levelIndex) {
    const Options& o = game.options();
    Engine& engine = game.engine();
    SettingsStore& settings = SettingsStore::Current();
    // A stored quality level wins; otherwise the best one for a graphics card, a
    // lighter one when GL is drawn in software (chosen once the window is open).
    const int storedQuality = settings.GetInt(QUALITY_KEY, -1);
    if (storedQuality >= 0) QualitySettings::SetQualityLevel(storedQuality);

    EventLog::AbandonUnlessClosed abandon;  // a failed run leaves an existing log as it was
    if (!o.events.empty()) {
        std::string eventsError;
        // Followed while the game runs (scripts/play_window), so written in place.
        if (!EventLog::Open(o.events, eventsError, EventLog::Mode::Live)) {
            std::fprintf(stderr, "frontline: %s\n", eventsError.c_str());
            return 2;
        }
    }
    // A script plays a person at the controls (demos, screenshots of a scene in motion).
    std::optional<InputScript> script;
    if (!o.inputScript.empty()) {
        std::string scriptError;
        script = InputScript::Load(o.inputScript, scriptError);
        if (!script) {
            std::fprintf(stderr, "frontline: %s\n", scriptError.c_str());
            return 2;
        }
    }

    const bool screenshot = !o.screenshot.empty();
    std::string error;
    std::unique_ptr<Window> window = OpenGameWindow(o, error);
    if (!window) {
        std::fprintf(stderr, "frontline: %s\n", error.c_str());
        return 2;
    }
    if (storedQuality < 0)
        QualitySettings::SetQualityLevel(window->IsSoftwareRenderer() ? SOFTWARE_QUALITY
                                                                      : QualitySettings::DEFAULT_LEVEL);

    LevelViews views(engine);

    if (!engine.scenes.LoadSceneNow(levelIndex, &error)) {
        std::fprintf(stderr, "frontline: %s\n", error.c_str());
        return 2;
    }

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const double start = Time::timeD;
    const double unscaledStart = Time::unscaledTimeD;
    // A script plays in fixed steps, as headless, and its game keeps the
    // wall clock (times --speed) however slowly the window draws; a screenshot
    // takes one step a frame, so its picture comes out the same each time.
    StepPacer pacer(MAX_SCRIPTED_STEPS_PER_FRAME);
    const double scriptSpeed = o.speed > 0 ? o.speed : 1.0;
    long steps = 0;             // game steps taken
    int frame = 0;              // frames drawn
    auto fpsStart = last;       // when frame FPS_FROM_FRAME was presented
    std::clock_t cpuStart = 0;  // process CPU time (all threads) then
    int status = 0;
    bool over = false;
    double lastFlush = Time::unscaledTimeD;
    std::optional<UiDump> uiDump;
    if (!o.uiDump.empty()) uiDump.emplace(o.uiDump);
    while (!over) {
        // The frame, in order:
        // 1. input      window events become this frame's input; widgets take their touches
        auto now = Clock::now();
        const float wall = std::min(std::chrono::duration<float>(now - last).count(), MAX_FRAME);
        last = now;
        if (InputEvents::Pump().quit) break;
        const int due = screenshot ? 1 : script ? pacer.StepsFor(wall, scriptSpeed) : 1;
        const float dt = screenshot || script ? FIXED_FRAME : wall;
        bool shotAsked = false;
        for (int i = 0; i < due && !over; ++i) {
            if (script) script->Play(Time::unscaledTimeD - unscaledStart, steps);
            Input::BeginFrame(dt);
            shotAsked |= Input::GetKeyDown(Key::F12);
            const bool alt = Input::GetKey(Key::LeftAlt) || Input::GetKey(Key::RightAlt);
            if (Input::GetKeyDown(Key::F11) || (alt && Input::GetKeyDown(Key::Return)))
                window->ToggleFullScreen();
            Ui::ProcessInput();
            // 2. game       the engine's frame (see Engine.h); a script's frame may take several
            engine.Step(dt);
            ++steps;
            if (!engine.scenes.LastError().empty()) {
                std::fprintf(stderr, "frontline: %s\n", engine.scenes.LastError().c_str());
                status = 2;
                over = true;
            }
            if (engine.QuitRequested()) over = true;
            if (o.seconds && Time::timeD - start >= *o.seconds - 1e-9) over = true;
        }
        if (status) break;
        FollowPlayerCameras(engine.ActiveScene());
        // 3. overlay    the interface builds its draw lists
        window->BeginOverlayFrame();
        // 4. render     cameras and screen tint, then the overlay on top
        window->RenderScene();
        window->DrawOverlay();
        if (uiDump) uiDump->Update(Time::unscaledTimeD);
        // 5. present    (writing the screenshot first when one is due)
        ++frame;
        if (frame == FPS_FROM_FRAME) fpsStart = Clock::now(), cpuStart = std::clock();
        const bool finalFrame = screenshot && frame >= o.frames;
        if (finalFrame) Screenshot::Capture(o.screenshot);
        if (shotAsked) {
            const std::string path = NextScreenshotPath();
            Screenshot::Capture(path);
            Log::Info("screenshot ", path);
        }
        window->Present();
        if (finalFrame) {
            if (frame > FPS_FROM_FRAME) {
                const double seconds = std::chrono::duration<double>(Clock::now() - fpsStart).count();
                const double cpuMs = 1e3 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
                Log::Info("frames ", FPS_FROM_FRAME, "-", frame, ": ", (frame - FPS_FROM_FRAME) / seconds,
                          " frames a second, ", cpuMs / (frame - FPS_FROM_FRAME), " ms of CPU a frame");
            }
            if (!std::filesystem::exists(o.screenshot)) {
                std::fprintf(stderr, "frontline: could not write %s\n", o.screenshot.c_str());
                status = 2;
            }
            break;
        }
        // Once a second the log reaches its file, so tools outside can follow the game live.
        if (EventLog::IsOpen() && Time::unscaledTimeD - lastFlush >= 1.0) {
            EventLog::Flush();
            lastFlush = Time::unscaledTimeD;
        }
    }
    if (!o.events.empty()) {
        EventLog::Write("match_end");
        std::string eventsError;
        if (!EventLog::Close(eventsError)) {
            std::fprintf(stderr, "frontline: %s\n", eventsError.c_str());
            status = 2;
        }
    }
    window.reset();
    return status;
}
