#pragma once
// Resumable routines as C++20 coroutines. A component member returning Routine
// runs until its first co_await when started with StartRoutine and is then
// resumed by the scheduler:
//
//     Routine Actor::Getup() {
//         co_await Wait::FixedStep();
//         ...
//         co_await Wait::Seconds(0.5f);  // game time: slow motion stretches it
//     }
//
// A routine belongs to the component that started it: it stops when that
// component is destroyed or its object is deactivated, or by StopRoutine /
// StopAllRoutines. Pass arguments by value; the frame outlives the caller.
// A routine may co_await another Routine, which runs to its end first.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

enum class WaitKind : uint8_t { None, Seconds, NextFrame, FixedStep, Child };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;                           // game time, for Seconds
        std::coroutine_handle<promise_type> child;  // the routine being awaited
        std::coroutine_handle<promise_type> parent;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }  // nothing is thrown across components
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // co_await on a routine runs it as a child; the parent resumes when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(Handle parent) noexcept {
        parent.promise().wait = WaitKind::Child;
        parent.promise().child = handle_;
        handle_.promise().parent = parent;
    }
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace Wait {
struct Seconds {
    explicit Seconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};
struct FixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::FixedStep; }
    void await_resume() const noexcept {}
};
}  // namespace Wait

// Names one started routine, for StopRoutine.
struct RoutineId {
    uint32_t index = 0;
    uint32_t serial = 0;
    explicit operator bool() const { return serial != 0; }
};
