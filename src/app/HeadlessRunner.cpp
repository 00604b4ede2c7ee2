#include "app/HeadlessRunner.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Ui.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;  // s; fixed so a run is repeatable
}

int RunHeadless(Game& game, int levelIndex) {
    const Options& o = game.options();
    Engine& engine = game.engine();
    if (!o.events.empty()) {
        std::string error;
        if (!EventLog::Open(o.events, error)) {
            std::fprintf(stderr, "frontline: %s\n", error.c_str());
            return 2;
        }
    }
    std::string error;
    // A script plays a person at the controls: timed keys, mouse and touches.
    std::optional<InputScript> script;
    if (!o.inputScript.empty()) {
        script = InputScript::Load(o.inputScript, error);
        if (!script) {
            std::fprintf(stderr, "frontline: %s\n", error.c_str());
            return 2;
        }
        Input::SetHasPlayer(true);
    }
    if (!engine.scenes.LoadSceneNow(levelIndex, &error)) {
        std::fprintf(stderr, "frontline: %s\n", error.c_str());
        return 2;
    }
    const double seconds = o.seconds.value_or(60.0);
    const double start = Time::timeD;
    const double unscaledStart = Time::unscaledTimeD;
    using Clock = std::chrono::steady_clock;
    const auto wallStart = Clock::now();
    long frames = 0;
    while (Time::timeD - start < seconds - 1e-9) {
        if (script) script->Play(Time::unscaledTimeD - unscaledStart, frames);
        Input::BeginFrame(kFrame);
        Ui::ProcessInput();
        engine.Step(kFrame);
        ++frames;
        if (!engine.scenes.LastError().empty()) {
            std::fprintf(stderr, "frontline: %s\n", engine.scenes.LastError().c_str());
            return 2;
        }
        if (o.speed > 0) {
            auto due = wallStart + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(frames * kFrame / o.speed));
            std::this_thread::sleep_until(due);
        }
    }
    EventLog::Write("match_end");
    EventLog::Close();
    return 0;
}
