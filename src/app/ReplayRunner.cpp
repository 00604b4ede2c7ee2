/*
 * Runs a recorded match again and compares the event lines it writes with the log, either in a
 * bare loop or in a window with pause, speed and camera controls. RunReplay turns on capture,
 * loads the level and hands over to RunChecked or RunShown. Both advance the match only through
 * Step, which takes one fixed step with the viewer's devices muted and gives the captured lines to
 * the log. Speed and frame rate therefore change how many steps run per picture, not what a step
 * does. Report turns the result into exit status 0 or 1; other failures return 2.
 */
#include "app/ReplayRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

#include "actors/Actor.h"
#include "app/LevelViews.h"
#include "app/StepPacer.h"
#include "app/WindowRunner.h"
#include "match/ActorManager.h"
#include "platform/core/EventLog.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/input/InputScript.h"
#include "platform/input/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Ui.h"
#include "player/ObserverCamera.h"
#include "ui/LoadoutUi.h"
#include "ui/StatisticsScreen.h"

namespace {
constexpr float STEP = StepPacer::STEP;
constexpr float SPEEDS[] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
constexpr int MAX_STEPS_PER_FRAME = 8 * 4;  // x8 at 15 frames a second; slower machines fall behind
constexpr float MAX_FRAME = 0.25f;          // s; a longer stall counts as this much
constexpr float FOLLOW_BACK = 6.0f, FOLLOW_UP = 2.5f;  // m behind and above a followed soldier

// The viewer's state: none of it reaches the simulation.
struct Viewer {
    enum class State { Playing, Paused, Over };
    State state = State::Playing;
    int speedIndex = 2;  // x1
    int followed = 0;    // Actor::id, 0 = free camera
};

int SpeedIndexFor(double speed) {
    int best = 2;
    for (int i = 0; i < static_cast<int>(std::size(SPEEDS)); ++i)
        if (std::abs(SPEEDS[i] - speed) < std::abs(SPEEDS[best] - speed)) best = i;
    return best;
}

// One step of the recorded match, as the headless runner takes it.
bool Step(Engine& engine, ReplayLog& log, double start) {
    // Muting covers the whole step, so keys the viewer holds cannot change the battle; it is
    // lifted afterwards so that Control can read them in the next frame.
    Input::SetMuted(true);
    Input::BeginFrame(STEP);
    Ui::ProcessInput();
    engine.Step(STEP);
    Input::SetMuted(false);
    // The same slack as in the headless loop, so both runs end on the same step.
    const bool over = Time::timeD - start >= log.Seconds() - 1e-9;
    // Written before the captured lines are compared: otherwise Finish would report the log's own
    // match_end as missing.
    if (over) EventLog::Write("match_end");
    if (over)
        log.Finish(EventLog::Captured());
    else
        log.Check(EventLog::Captured());
    return over;
}

// Looks the soldier up anew on each call, so the viewer holds only an id and no pointer that could
// outlive the actor. Returns null for 0, the free camera.
Actor* FindActor(int id) {
    ActorManager* registry = ActorManager::instance;
    if (!registry || id == 0) return nullptr;
    for (const Ref<Actor>& ref : registry->actors)
        if (Actor* a = ref.Get(); a && a->id == id) return a;
    return nullptr;
}

// The next living soldier after `id` in registration order (wrapping), or 0.
int NextLiving(int id) {
    ActorManager* registry = ActorManager::instance;
    if (!registry) return 0;
    std::vector<int> living;
    for (const Ref<Actor>& ref : registry->actors)
        if (Actor* a = ref.Get(); a && !a->dead) living.push_back(a->id);
    if (living.empty()) return 0;
    // The search needs the ids in ascending order. With 3, 5 and 9 alive, 5 gives 9, 9 wraps to 3,
    // and 0, the free camera, starts at 3.
    auto it = std::upper_bound(living.begin(), living.end(), id);
    return it == living.end() ? living.front() : *it;
}

// Applies the viewer's keys, then places the camera. It runs once per shown frame, also while
// paused or after the end, so the view can still move when the match stands still.
void Control(Viewer& v, Object* camera, float dt) {
    // Over is final: Space cannot resume a match that has reached its end or a mismatch.
    if (Input::GetKeyDown(Key::Space) && v.state != Viewer::State::Over)
        v.state = v.state == Viewer::State::Paused ? Viewer::State::Playing : Viewer::State::Paused;
    const int last = static_cast<int>(std::size(SPEEDS)) - 1;
    if (Input::GetKeyDown(Key::RightBracket) || Input::GetKeyDown(Key::Equals))
        v.speedIndex = std::min(v.speedIndex + 1, last);
    if (Input::GetKeyDown(Key::LeftBracket) || Input::GetKeyDown(Key::Minus))
        v.speedIndex = std::max(v.speedIndex - 1, 0);
    if (Input::GetKeyDown(Key::Tab)) v.followed = NextLiving(v.followed);
    if (Input::GetKeyDown(Key::F9)) StatisticsScreen::Toggle();
    if (!camera) return;
    ObserverCamera* free = camera->GetComponent<ObserverCamera>();
    if (Input::GetKeyDown(Key::F) && v.followed != 0) {
        v.followed = 0;
        if (free) free->TakePose();  // fly on from where the chase view left off
    }
    Actor* target = FindActor(v.followed);
    // When the followed soldier dies, the view passes to the next living one. With nobody left
    // alive, followed becomes 0 and the free camera takes over.
    if (target && target->dead) target = FindActor(v.followed = NextLiving(v.followed));
    if (target) {
        Vec3 forward = target->transform().Forward();
        forward.y = 0;
        // A soldier facing straight up or down has almost no horizontal direction left to
        // normalize, so a fixed one stands in.
        forward = math::SqrLength(forward) > 1e-6f ? math::Normalized(forward) : Vec3(0, 0, 1);
        // For a soldier at the origin facing +Z the eye is at (0, 2.5, -6) and looks along (0,
        // -1.3, 6), towards a point 1.2 m above the soldier's position.
        const Vec3 eye = target->Position() - forward * FOLLOW_BACK + math::UP * FOLLOW_UP;
        const Vec3 look = target->Position() + math::UP * 1.2f - eye;
        camera->transform().SetPositionAndRotation(eye, math::LookRotation(look, math::UP));
    } else if (free) {
        free->Fly(dt);
    }
}

// Fractions are cut off and minutes do not roll over into hours: 125.9 gives 02:05 and 3725 gives
// 62:05.
std::string Clock(double seconds) {
    const int s = static_cast<int>(seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    return text;
}

void DrawStatus(const Viewer& v, const ReplayLog& log, double elapsed) {
    const float w = static_cast<float>(Screen::Width());
    char speed[16];
    std::snprintf(speed, sizeof speed, "x%g", SPEEDS[v.speedIndex]);
    std::string line = std::string("回放 ") + speed + "   " + Clock(elapsed) + " / " + Clock(log.Seconds()) +
                       "   已核对 " + std::to_string(log.Matched()) + " / " +
                       std::to_string(log.LineCount()) + " 条事件";
    if (v.state == Viewer::State::Paused) line += "   暂停";
    if (v.state == Viewer::State::Over) line += "   回放结束";
    if (Actor* a = FindActor(v.followed)) line += "   跟随士兵 " + std::to_string(a->id);
    const Rect bar(w * 0.5f - 380, 40, 760, 34);
    Overlay::FillRect(bar, Rgba{0, 0, 0, 0.55f});
    Overlay::Text(Vec2(w * 0.5f, 57), line, Rgba{1, 1, 1, 1}, 18, TextAnchor::MiddleCenter);
    Overlay::Text(Vec2(w * 0.5f, 14),
                  "空格 暂停   [ ] 速度   Tab 跟随士兵   F 自由视角   W/A/S/D 飞行   F9 战斗统计",
                  Rgba{1, 1, 1, 0.8f}, 18, TextAnchor::LowerCenter);
    if (log.status() == ReplayLog::Status::Mismatch) {
        const Rect box(40, 84, w - 80, 40);
        Overlay::FillRect(box, Rgba{0.45f, 0.05f, 0.05f, 0.85f});
        Overlay::Text(Vec2(52, 104), "回放与记录不符: " + log.MismatchText(), Rgba{1, 0.9f, 0.9f, 1}, 18,
                      TextAnchor::MiddleLeft);
    }
}

// A log still in the Running state means the viewer left before the end. That counts as success,
// with a note, because every line compared so far agreed.
int Report(const ReplayLog& log) {
    if (log.status() == ReplayLog::Status::Mismatch) {
        std::fprintf(stderr, "frontline: replay differs from the log at %s\n", log.MismatchText().c_str());
        return 1;
    }
    std::printf("frontline: replay matched %zu of %zu event lines%s\n", log.Matched(), log.LineCount(),
                log.status() == ReplayLog::Status::Matched ? "" : " (stopped early)");
    return 0;
}

int RunChecked(Game& game, ReplayLog& log, double start) {
    const Options& o = game.options();
    using WallClock = std::chrono::steady_clock;
    const auto wallStart = WallClock::now();
    // The step is taken in the loop condition, so the final one ends the loop without a sleep.
    // Counting starts at 1 because the body runs after a step: at speed 4, step 240 is followed by
    // a sleep until 1 s after the start.
    for (long steps = 1; !Step(game.engine(), log, start); ++steps) {
        if (log.status() == ReplayLog::Status::Mismatch) break;
        if (o.speed > 0)
            std::this_thread::sleep_until(wallStart +
                                          std::chrono::duration_cast<WallClock::duration>(
                                              std::chrono::duration<double>(steps * STEP / o.speed)));
    }
    return Report(log);
}

int RunShown(Game& game, ReplayLog& log, double start, Window& window) {
    const Options& o = game.options();
    Engine& engine = game.engine();
    Object* camera = engine.ActiveScene().Find("ObserverCamera");
    // Control moves this camera itself, by the chase view or by Fly, so the component is switched
    // off to keep it from moving the camera as well.
    if (camera)
        if (ObserverCamera* free = camera->GetComponent<ObserverCamera>()) free->SetEnabled(false);
    Viewer v;
    // Without --speed the window plays at x1, whereas RunChecked then runs unpaced.
    if (o.speed > 0) v.speedIndex = SpeedIndexFor(o.speed);
    const bool screenshot = !o.screenshot.empty();
    // A script plays the viewer at the keys (tests, demos of the controls).
    std::optional<InputScript> script;
    if (!o.inputScript.empty()) {
        std::string error;
        script = InputScript::Load(o.inputScript, error);
        if (!script) {
            std::fprintf(stderr, "frontline: %s\n", error.c_str());
            return 2;
        }
    }
    double watched = 0;  // s of wall time the viewer has watched
    using WallClock = std::chrono::steady_clock;
    auto last = WallClock::now();
    StepPacer pacer(MAX_STEPS_PER_FRAME);
    int status = 0;
    for (int frame = 1;; ++frame) {
        // 1. input      the viewer's keys (the simulation reads muted devices)
        const auto now = WallClock::now();
        // For a screenshot each frame counts as exactly one step's time, so the picture at a given
        // frame does not depend on how fast the machine draws. Otherwise a 2 s stall counts as
        // 0.25 s and the replay does not leap ahead.
        const float dt =
            screenshot ? STEP : std::min(std::chrono::duration<float>(now - last).count(), MAX_FRAME);
        last = now;
        if (InputEvents::Pump().quit) break;
        // The script runs on the viewer's time and not on game time, so its keys still arrive
        // during a pause. The time is added afterwards, so the first frame plays at 0.
        if (script) script->Play(watched, frame - 1);
        watched += dt;
        Input::BeginFrame(dt);
        Control(v, camera, dt);
        // 2. game       as many fixed steps as the speed asks for
        int steps = 0;
        if (v.state == Viewer::State::Playing) {
            const int due = pacer.StepsFor(dt, SPEEDS[v.speedIndex]);
            while (steps < due) {
                ++steps;
                // The match has reached its recorded length, so the steps still due in this frame
                // are dropped.
                if (Step(engine, log, start)) {
                    v.state = Viewer::State::Over;
                    break;
                }
            }
            // Tested after the batch: steps taken past a mismatch leave its text alone, since
            // Check stops at the first difference.
            if (log.status() == ReplayLog::Status::Mismatch) v.state = Viewer::State::Over;
        }
        if (!engine.scenes.LastError().empty()) {
            std::fprintf(stderr, "frontline: %s\n", engine.scenes.LastError().c_str());
            return 2;
        }
        if (steps == 0) {
            Overlay::Clear();  // no step cleared last frame's requests, nor drew this frame's
            StatisticsScreen::DrawIfOpen();
        }
        // 3. overlay, 4. render, 5. present
        if (!StatisticsScreen::IsOpen()) DrawStatus(v, log, Time::timeD - start);
        // Nobody plays in a replay: the player's loadout screen, open in the
        // battle's state, is left out of the picture only.
        Canvas* loadout = LoadoutUi::instance ? LoadoutUi::instance->uiCanvas.Get() : nullptr;
        const bool hideLoadout = loadout && loadout->Enabled();
        if (hideLoadout) loadout->SetEnabled(false);
        window.BeginOverlayFrame();
        // Switched back before the next frame's steps, so the simulation finds the canvas as it
        // left it. One that was already off is not touched.
        if (hideLoadout) loadout->SetEnabled(true);
        window.RenderScene();
        window.DrawOverlay();
        // Frames count from 1, so --frames 60 captures the 60th picture, after the overlay is
        // drawn and before it is presented.
        const bool finalFrame = screenshot && frame >= o.frames;
        if (finalFrame) Screenshot::Capture(o.screenshot);
        window.Present();
        if (finalFrame) {
            if (!std::filesystem::exists(o.screenshot)) {
                std::fprintf(stderr, "frontline: could not write %s\n", o.screenshot.c_str());
                status = 2;
            }
            break;
        }
    }
    const int checked = Report(log);
    // A failed screenshot (2) outranks the result of the comparison, which has been printed either
    // way.
    return status ? status : checked;
}
}  // namespace

// Sets up capture, window and level in the order the comparison depends on, then plays the match.
// Both the log file and the capture must be on before the load, or the match's first lines would
// be lost.
int RunReplay(Game& game, int levelIndex, ReplayLog& log) {
    const Options& o = game.options();
    Engine& engine = game.engine();
    if (!o.events.empty()) {
        std::string error;
        if (!EventLog::Open(o.events, error)) {
            std::fprintf(stderr, "frontline: %s\n", error.c_str());
            return 2;
        }
    }
    EventLog::AbandonUnlessClosed abandon;  // a run that fails puts no log in place
    EventLog::Capture(true);
    // Turns capture off on each way out from here on, the early returns included.
    struct StopCapture {
        ~StopCapture() { EventLog::Capture(false); }
    } stopCapture;
    std::unique_ptr<Window> window;
    std::optional<LevelViews> views;
    if (!o.headless) {
        std::string error;
        window = OpenGameWindow(o, error);
        if (!window) {
            std::fprintf(stderr, "frontline: %s\n", error.c_str());
            return 2;
        }
        // Must subscribe before the load below, since the views are placed by its sceneLoaded
        // event. They are dropped right after it, which ends the subscriptions.
        views.emplace(engine);
    }
    std::string error;
    // The match starts inside the load, so its first lines are checked with the rest.
    Input::SetMuted(true);
    const bool loaded = engine.scenes.LoadSceneNow(levelIndex, &error) && engine.ContentError().empty();
    Input::SetMuted(false);
    views.reset();
    if (!loaded) {
        std::fprintf(stderr, "frontline: %s\n",
                     error.empty() ? engine.ContentError().c_str() : error.c_str());
        return 2;
    }
    // Taken after the load, as the headless runner does, so both measure the match's length from
    // the same point.
    const double start = Time::timeD;
    log.Check(EventLog::Captured());
    int status = window ? RunShown(game, log, start, *window) : RunChecked(game, log, start);
    // The replay's own lines go in place even at a mismatch: they show where it went.
    if (!o.events.empty() && status != 2 && !EventLog::Close(error)) {
        std::fprintf(stderr, "frontline: %s\n", error.c_str());
        status = 2;
    }
    window.reset();
    return status;
}
