#pragma once
// The engine: clocks, the scheduler, templates, the scene manager and the
// frame. One engine is current at a time (the game's, or a test's own).
//
// The frame (Engine::Step), in order:
//   1. clocks        advance unscaled time by the frame, game time by frame × timeScale
//   2. starts        Start() of components created since the last frame
//   3. timers        due invokes, then routines whose wait is over
//   4. update        Update() of every started, active, enabled component
//   5. systems       scene systems' Update (navigation crowd, animation)
//   6. physics       as many fixed steps as game time needs, each:
//                    FixedUpdate() of all, systems' FixedStep (the physics world
//                    steps and delivers collisions), routines waiting for a step
//   7. late update   LateUpdate() of all, systems' LateUpdate
//   8. destroy       objects and components destroyed this frame go
//   9. scene load    a load requested this frame happens
// Input comes before and UI, rendering and audio after, in the program's own loop.
#include <memory>

#include "platform/core/FrameProfile.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Scheduler.h"
#include "platform/core/TemplateLibrary.h"

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool Exists() { return current_ != nullptr; }

    // One frame of `frameSeconds` of unscaled time.
    void Step(float frameSeconds);
    bool InFrame() const { return inFrame_; }

    Scene& ActiveScene() { return scenes.ActiveScene(); }

    // Bad content met while running (a template that fails to load): the first
    // message is kept, and the program ends with it rather than play on broken.
    void ReportContentError(const std::string& message);
    const std::string& ContentError() const { return contentError_; }

    // The game asked to end (a menu's quit button); the program's loop ends after this frame.
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Members are declared in destruction-safe order: the scene manager (and
    // with it every object) goes before the scheduler its components use.
    Scheduler scheduler;
    TemplateLibrary templates;
    FrameProfile profile;
    SceneManager scenes;

private:
    static inline Engine* current_ = nullptr;
    Engine* previous_ = nullptr;
    double fixedAccumulator_ = 0;
    bool inFrame_ = false;
    std::string contentError_;
    bool quitRequested_ = false;
    int stepIds_[9];
};

// Times a named part of a frame step into the current engine's profile
// ("physics.bullet", "navigation.crowd"), so the benchmark shows which part of
// a step a change made dearer. Does nothing without an engine.
class StepTimer {
public:
    explicit StepTimer(const std::string& name);
    ~StepTimer();
    StepTimer(const StepTimer&) = delete;
    StepTimer& operator=(const StepTimer&) = delete;

private:
    FrameProfile* profile_ = nullptr;
    int step_ = -1;
    std::chrono::steady_clock::time_point start_;
};

// Shorthands for game code: the active scene's operations.
Object& Instantiate(const Object& prototype, const Vec3& position, const Quat& rotation,
                    Object* parent = nullptr);
Object& Instantiate(const Object& prototype, Object* parent = nullptr);
// Instantiates a template by name or reference; null (and an error logged) when it cannot be loaded.
Object* Instantiate(const TemplateRef& ref, const Vec3& position, const Quat& rotation,
                    Object* parent = nullptr);
Object* Instantiate(const TemplateRef& ref, Object* parent = nullptr);
void Destroy(Object& object);
void Destroy(Component& component);
