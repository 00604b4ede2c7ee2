/*
 * Runs the game frame by frame for the engine that is current. Step moves the shared Time values
 * on, then hands control to the active scene, its systems and the scheduler in a fixed order, and
 * starts a requested scene load last. Engines nest: each remembers the one before it and makes
 * that current again when it goes, so they must be destroyed in reverse order of creation. The
 * free functions act on the active scene, and StepTimer reports to the current engine's profile.
 */
#include "platform/core/Engine.h"

#include <cassert>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

// The clocks in Time are shared by all engines, so creating a second one resets them for the first
// as well.
Engine::Engine() {
    previous_ = current_;
    current_ = this;
    Time::Reset();
    // Step picks its profile entries by position in this list (0 is "starts", 8 the whole
    // "frame"), so a change of order here needs the same change there.
    const char* names[9] = {"starts",      "timers",  "update",     "systems", "physics",
                            "late_update", "destroy", "scene_load", "frame"};
    for (int i = 0; i < 9; ++i) stepIds_[i] = profile.StepIndex(names[i]);
}

// The engine stays current until the last line, so code that runs during the teardown can still
// call Current().
Engine::~Engine() {
    // Objects go first, while the scheduler and templates they reference still exist.
    scenes.DestroyAll();
    templates.Clear();
    scheduler.Clear();
    current_ = previous_;
}

// Needs a running engine. The assert is gone in builds with NDEBUG, so code that may run without
// one asks Exists() first, as StepTimer does.
Engine& Engine::Current() {
    assert(current_ && "no engine is running");
    return *current_;
}

void Engine::Step(float frameSeconds) {
    ProfileScope frameScope(profile, stepIds_[8]);
    inFrame_ = true;
    Scene& scene = scenes.ActiveScene();

    // 1. Clocks.
    {
        // Only game time is clamped. With a maximum of 0.1 and a time scale of 0.5, a frame of 0.4
        // s adds 0.05 to game time but the full 0.4 to unscaled time.
        float frame = std::min(std::max(frameSeconds, 0.0f), Time::maximumDeltaTime);
        Time::unscaledDeltaTime = frameSeconds;
        Time::unscaledTimeD += frameSeconds;
        Time::unscaledTime = static_cast<float>(Time::unscaledTimeD);
        Time::deltaTime = frame * Time::timeScale;
        Time::timeD += Time::deltaTime;
        Time::time = static_cast<float>(Time::timeD);
        ++Time::frameCount;
    }
    // 2. Starts.
    {
        ProfileScope s(profile, stepIds_[0]);
        scene.RunStarts();
    }
    // 3. Timers.
    {
        ProfileScope s(profile, stepIds_[1]);
        scheduler.RunDue();
        scene.RunStarts();  // objects made by timers start before their first Update
    }
    // 4. Update.
    {
        ProfileScope s(profile, stepIds_[2]);
        scene.RunUpdate();
    }
    // 5. Systems.
    {
        ProfileScope s(profile, stepIds_[3]);
        for (auto* system : scene.Systems()) system->Update();
    }
    // 6. Physics steps.
    {
        ProfileScope s(profile, stepIds_[4]);
        // What is left over carries to the next frame. With a step of 0.02, a frame of 0.05 runs
        // two steps and keeps 0.01; the next frame of 0.05 then has 0.06 and runs three.
        fixedAccumulator_ += Time::deltaTime;
        // A step length of zero runs no steps; without that test the loop below would never end.
        const double step = Time::fixedDeltaTime;
        const float frameDelta = Time::deltaTime;
        const double frameTime = Time::timeD;
        // The small tolerance keeps a frame of exactly one step from rounding into zero steps.
        while (step > 0 && fixedAccumulator_ >= step - 1e-9) {
            fixedAccumulator_ -= step;
            Time::fixedTimeD += step;
            Time::fixedTime = static_cast<float>(Time::fixedTimeD);
            Time::inFixedStep = true;
            // During a step the ordinary clock shows the step's time, so code called from it,
            // event log lines included, needs no special case. The frame's own values come back
            // after the loop.
            Time::timeD = Time::fixedTimeD;
            Time::time = Time::fixedTime;
            Time::deltaTime = Time::fixedDeltaTime;
            scene.RunFixedUpdate();
            for (auto* system : scene.Systems()) system->FixedStep();
            scheduler.RunFixedStep();
            Time::inFixedStep = false;
        }
        Time::timeD = frameTime;
        Time::time = static_cast<float>(frameTime);
        Time::deltaTime = frameDelta;
    }
    // 7. Late update.
    {
        ProfileScope s(profile, stepIds_[5]);
        scene.RunLateUpdate();
        for (auto* system : scene.Systems()) system->LateUpdate();
    }
    // 8. Deferred destruction.
    {
        ProfileScope s(profile, stepIds_[6]);
        scene.FlushDestroyed();
    }
    // Cleared before the load, so InFrame() is false while a scene loads. The load comes last
    // because `scene` above must stay valid for the whole frame.
    inFrame_ = false;
    // 9. Scene load.
    if (scenes.HasPendingLoad()) {
        ProfileScope s(profile, stepIds_[7]);
        scenes.RunPendingLoad();
    }
}

// With no engine or a disabled profile, profile_ stays null and the destructor records nothing.
// Otherwise the engine must outlive the timer.
StepTimer::StepTimer(const std::string& name) {
    if (!Engine::Exists() || !Engine::Current().profile.enabled) return;
    profile_ = &Engine::Current().profile;
    step_ = profile_->StepIndex(name);
    start_ = std::chrono::steady_clock::now();
}

StepTimer::~StepTimer() {
    if (profile_)
        profile_->Add(
            step_,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
}

void Engine::ReportContentError(const std::string& message) {
    if (contentError_.empty()) contentError_ = message;
}

Object& Instantiate(const Object& prototype, const Vec3& position, const Quat& rotation, Object* parent) {
    return Scene::Active()->Instantiate(prototype, position, rotation, parent);
}

Object& Instantiate(const Object& prototype, Object* parent) {
    return Scene::Active()->Instantiate(prototype, parent);
}

// Returns a pointer, unlike the overloads that take a prototype, because the template may fail to
// load; callers must handle null.
Object* Instantiate(const TemplateRef& ref, const Vec3& position, const Quat& rotation, Object* parent) {
    const Object* prototype = Engine::Current().templates.Get(ref);
    if (!prototype) {
        Engine::Current().ReportContentError(Engine::Current().templates.Error());
        return nullptr;
    }
    return &Scene::Active()->Instantiate(*prototype, position, rotation, parent);
}

Object* Instantiate(const TemplateRef& ref, Object* parent) {
    const Object* prototype = Engine::Current().templates.Get(ref);
    if (!prototype) {
        Engine::Current().ReportContentError(Engine::Current().templates.Error());
        return nullptr;
    }
    return &Scene::Active()->Instantiate(*prototype, parent);
}

// An object that belongs to no scene is left alone.
void Destroy(Object& object) {
    if (Scene* scene = object.GetScene()) scene->Destroy(object);
}

void Destroy(Component& component) {
    if (Scene* scene = component.GetScene()) scene->Destroy(component);
}
