/*
 * Plays one level for a set length of game time without a window, then prints how the battle
 * stands. A frame is script, input, UI, engine step, in that order, and advances the game by the
 * same 1/60 s, so the wall clock only decides how long the loop sleeps. The event log is opened
 * before the scene loads, so it also gets lines written during the load, and it is closed only
 * after the loop has run its full length. A failure prints one line to stderr and returns 2.
 */
#include "app/HeadlessRunner.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "match/ActorManager.h"
#include "match/CapturePoint.h"
#include "match/ScoreUi.h"
#include "platform/core/EventLog.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Ui.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;  // s; fixed so a run is repeatable

const char* TeamName(int team) {
    return team == 0 ? "蓝队" : team == 1 ? "红队" : "none";
}

// What a user at a terminal wants to know about the battle that just ran.
void PrintSummary(const Options& o, Scene& scene, double seconds) {
    std::printf("frontline: %.0f s of %s (seed %llu)\n", seconds, scene.Name().c_str(),
                static_cast<unsigned long long>(o.seed.value_or(1)));
    if (ScoreUi* s = ScoreUi::instance) {
        std::printf("  score   蓝队 %d : 红队 %d   winner: %s\n", s->blueScore, s->redScore,
                    s->gameEnded ? TeamName(s->winner) : "none yet");
        std::printf("  kills   蓝队 %d : 红队 %d\n", s->blueKills, s->redKills);
    }
    if (ActorManager* registry = ActorManager::instance) {
        std::printf("  points ");
        for (const Ref<SpawnPoint>& ref : registry->spawnPoints) {
            SpawnPoint* p = ref.Get();
            if (!p) continue;
            if (auto* cp = dynamic_cast<CapturePoint*>(p))
                std::printf("  %s %s (%.2f)", p->object().name.c_str(), TeamName(p->owner), cp->control);
            else
                std::printf("  %s %s", p->object().name.c_str(), TeamName(p->owner));
        }
        std::printf("\n");
    }
}
}  // namespace

namespace {
int Fail(const std::string& message) {
    std::fprintf(stderr, "frontline: %s\n", message.c_str());
    return 2;
}
}  // namespace

int RunHeadless(Game& game, int levelIndex) {
    const Options& o = game.options();
    Engine& engine = game.engine();
    std::string error;
    // A script plays a person at the controls: timed keys, mouse and touches.
    std::optional<InputScript> script;
    if (!o.inputScript.empty()) {
        script = InputScript::Load(o.inputScript, error);
        if (!script) return Fail(error);
        Input::SetHasPlayer(true);
    }
    EventLog::AbandonUnlessClosed abandon;  // a failed run leaves an existing log as it was
    if (!o.events.empty() && !EventLog::Open(o.events, error)) return Fail(error);
    // A load can succeed and still leave a content error behind, so both are tested; the load's
    // own message is preferred when there is one.
    if (!engine.scenes.LoadSceneNow(levelIndex, &error) || !engine.ContentError().empty())
        return Fail(error.empty() ? engine.ContentError() : error);
    const double seconds = o.seconds.value_or(60.0);
    const double start = Time::timeD;
    const double unscaledStart = Time::unscaledTimeD;
    using Clock = std::chrono::steady_clock;
    const auto wallStart = Clock::now();
    long frames = 0;
    // The slack absorbs rounding in the summed frame times: for 1 s, the 60th step may land a hair
    // below 1.0, and a 61st would then run.
    while (Time::timeD - start < seconds - 1e-9) {
        // Script time is counted from the end of the load, so an event at 0 falls on the first
        // frame. It plays before BeginFrame, so the frame about to start can see its input.
        if (script) script->Play(Time::unscaledTimeD - unscaledStart, frames);
        Input::BeginFrame(kFrame);
        Ui::ProcessInput();
        engine.Step(kFrame);
        ++frames;
        const std::string& failure =
            engine.scenes.LastError().empty() ? engine.ContentError() : engine.scenes.LastError();
        if (!failure.empty()) return Fail(failure);
        if (o.speed > 0) {
            // The due time is counted from the start of the loop and not from the previous frame,
            // so a slow frame is caught up later. At speed 2, frame 120 is due 120 / 60 / 2 = 1 s
            // after the start.
            auto due = wallStart + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(frames * kFrame / o.speed));
            std::this_thread::sleep_until(due);
        }
    }
    EventLog::Write("match_end");
    if (!o.events.empty() && !EventLog::Close(error)) return Fail(error);
    PrintSummary(o, engine.ActiveScene(), seconds);
    return 0;
}
