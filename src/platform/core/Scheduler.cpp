/*
 * Runs delayed operation calls and coroutine routines for components. Both live in index-addressed
 * pools, while the time queues and wait lists hold an index plus a serial; freeing a record
 * changes its serial, so leftover entries are recognised and skipped rather than searched for. A
 * routine is resumed until its innermost frame waits on something, then filed by that wait, and
 * RunDue or RunFixedStep resumes it later. Each owner also lists its own record indices, which
 * cancelling and stopping walk.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void Wait::Seconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    h.promise().until = Time::timeD + static_cast<double>(seconds);
}

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Clear() {
    // A running routine is skipped, since a coroutine frame must not be destroyed while it
    // executes.
    for (uint32_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].serial != 0 && !routines_[i].running) Destroy(i);
    for (uint32_t i = 0; i < invokes_.size(); ++i)
        if (invokes_[i].serial != 0) FreeInvoke(i);
    invokeQueue_ = MinQueue();
    secondsQueue_ = MinQueue();
    nextFrame_.clear();
    fixedStep_.clear();
}

// ---- pools -----------------------------------------------------------------

uint32_t Scheduler::AllocInvoke() {
    uint32_t index;
    if (!freeInvokes_.empty()) {
        index = freeInvokes_.back();
        freeInvokes_.pop_back();
    } else {
        index = static_cast<uint32_t>(invokes_.size());
        invokes_.emplace_back();
    }
    // Serial 0 marks a free record, so when the counter wraps from 4294967295 to 0 it is stepped
    // once more to 1. A reused slot thus gets a new serial that old queue entries do not match.
    invokes_[index].serial = ++serial_ == 0 ? ++serial_ : serial_;
    ++liveInvokes_;
    return index;
}

// The queue entry stays behind and is dropped in RunDue by its serial. Erasing from a live owner
// relies on the index being in invokeIds_, where Invoke puts it.
void Scheduler::FreeInvoke(uint32_t index) {
    InvokeRecord& rec = invokes_[index];
    if (rec.serial == 0) return;
    if (Component* owner = rec.owner.Get()) {
        auto& ids = owner->invokeIds_;
        ids.erase(std::find(ids.begin(), ids.end(), index));
    }
    rec = InvokeRecord{};
    freeInvokes_.push_back(index);
    --liveInvokes_;
}

uint32_t Scheduler::AllocRoutine() {
    uint32_t index;
    if (!freeRoutines_.empty()) {
        index = freeRoutines_.back();
        freeRoutines_.pop_back();
    } else {
        index = static_cast<uint32_t>(routines_.size());
        // Growing the pool can move the records, so references into routines_ must be taken again
        // after this call.
        routines_.emplace_back();
    }
    routines_[index].serial = ++serial_ == 0 ? ++serial_ : serial_;
    ++liveRoutines_;
    return index;
}

void Scheduler::FreeRoutine(uint32_t index) {
    RoutineRecord& rec = routines_[index];
    if (Component* owner = rec.owner.Get()) {
        auto& ids = owner->routineIds_;
        auto it = std::find(ids.begin(), ids.end(), index);
        if (it != ids.end()) ids.erase(it);
    }
    rec = RoutineRecord{};
    freeRoutines_.push_back(index);
    --liveRoutines_;
}

// The routine must not be running; callers set stopRequested in that case.
void Scheduler::Destroy(uint32_t index) {
    RoutineRecord& rec = routines_[index];
    if (rec.serial == 0) return;
    // The top frame owns its children (each awaited Routine lives in its parent's frame).
    if (rec.top) rec.top.destroy();
    rec.top = rec.leaf = {};
    FreeRoutine(index);
}

// ---- invokes ---------------------------------------------------------------

void Scheduler::Invoke(Component& owner, std::string_view operation, float delay, float period) {
    const auto* op = owner.Type().FindOperation(operation);
    if (!op) {
        Log::Warning("Invoke: ", owner.Type().name, " has no operation \"", operation, "\"");
        return;
    }
    uint32_t index = AllocInvoke();
    InvokeRecord& rec = invokes_[index];
    // The record keeps the operation entry itself, so the name is looked up once, here.
    rec.owner = Ref<Component>(&owner);
    rec.op = op;
    // A negative delay counts as zero. A call scheduled from a callback in RunDue waits for the
    // next RunDue even with no delay, because that batch is already collected.
    rec.time = Time::timeD + std::max(0.0f, delay);
    // A zero period would fire forever within one frame; once a frame is the most it can mean.
    rec.period = period < 0.0f ? -1.0 : std::max(static_cast<double>(period), 1e-4);
    owner.invokeIds_.push_back(index);
    invokeQueue_.push({rec.time, order_++, index, rec.serial});
}

void Scheduler::CancelInvoke(Component& owner) {
    // Iterates over a copy because FreeInvoke erases from owner.invokeIds_.
    auto ids = owner.invokeIds_;
    for (uint32_t index : ids) FreeInvoke(index);
}

void Scheduler::CancelInvoke(Component& owner, std::string_view operation) {
    auto ids = owner.invokeIds_;
    for (uint32_t index : ids)
        if (invokes_[index].op->name == operation) FreeInvoke(index);
}

bool Scheduler::IsInvoking(const Component& owner) const {
    return !owner.invokeIds_.empty();
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view operation) const {
    for (uint32_t index : owner.invokeIds_)
        if (invokes_[index].op->name == operation) return true;
    return false;
}

// ---- routines --------------------------------------------------------------

RoutineId Scheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint32_t index = AllocRoutine();
    RoutineRecord& rec = routines_[index];
    rec.owner = Ref<Component>(&owner);
    rec.top = rec.leaf = h;
    // Listed before the first Resume, so the routine can already be found by StopAll while it runs
    // its opening part.
    owner.routineIds_.push_back(index);
    // Copied because Resume may finish and free the record or grow the pool. If the routine ends
    // at once, the returned id is already stale and Stop ignores it.
    uint32_t serial = rec.serial;
    Resume(index, serial);
    return RoutineId{index, serial};
}

void Scheduler::Stop(Component& owner, RoutineId id) {
    if (id.index >= routines_.size()) return;
    RoutineRecord& rec = routines_[id.index];
    // The serial rejects an id whose slot was freed or reused; the owner check keeps one component
    // from stopping another's routine.
    if (rec.serial != id.serial || rec.owner.Get() != &owner) return;
    // A routine may stop itself or be stopped by code it calls. The flag lets Resume destroy the
    // frame after control returns from it.
    if (rec.running)
        rec.stopRequested = true;
    else
        Destroy(id.index);
}

void Scheduler::StopAll(Component& owner) {
    auto ids = owner.routineIds_;
    for (uint32_t index : ids) {
        RoutineRecord& rec = routines_[index];
        if (rec.running)
            rec.stopRequested = true;
        else
            Destroy(index);
    }
}

int Scheduler::RunningRoutines(const Component& owner) const {
    int n = 0;
    // A routine flagged to stop still holds its record until it suspends, but no longer counts.
    for (uint32_t index : owner.routineIds_) n += routines_[index].stopRequested ? 0 : 1;
    return n;
}

// Drives the chain of nested routines in one loop. If A awaits B and B waits for a frame, A
// suspends with Child, leaf becomes B, and B runs until its wait is filed. The next Resume starts
// at B directly; when B finishes, leaf returns to A, which continues in the same call.
void Scheduler::Resume(uint32_t index, uint32_t serial) {
    if (routines_[index].serial != serial) return;
    if (!routines_[index].owner) {
        Destroy(index);
        return;
    }
    routines_[index].running = true;
    for (;;) {
        Routine::Handle h = routines_[index].leaf;
        h.resume();
        // `routines_` may have grown while the routine ran (it started others): re-read.
        RoutineRecord& rec = routines_[index];
        // Tested before the wait is looked at, so a stopped routine is destroyed instead of being
        // filed again.
        if (rec.stopRequested) break;
        if (h.done()) {
            Routine::Handle parent = h.promise().parent;
            if (!parent) break;  // finished
            parent.promise().child = {};
            rec.leaf = parent;  // the child's frame goes with the parent's awaiter
            continue;
        }
        if (h.promise().wait == WaitKind::Child) {
            rec.leaf = h.promise().child;
            continue;
        }
        // Cleared before filing: from here on a Stop destroys the suspended frame directly.
        rec.running = false;
        File(index);
        return;
    }
    routines_[index].running = false;
    Destroy(index);
}

void Scheduler::File(uint32_t index) {
    RoutineRecord& rec = routines_[index];
    auto& promise = rec.leaf.promise();
    switch (promise.wait) {
        case WaitKind::Seconds:
            secondsQueue_.push({promise.until, order_++, index, rec.serial});
            break;
        case WaitKind::NextFrame:
            nextFrame_.emplace_back(index, rec.serial);
            break;
        case WaitKind::FixedStep:
            fixedStep_.emplace_back(index, rec.serial);
            break;
        default:
            assert(false && "routine suspended without a wait");
            break;
    }
}

// ---- frame steps -----------------------------------------------------------

void Scheduler::RunDue() {
    const double now = Time::timeD;

    // Invokes: take everything due now, then fire; a repeat rescheduled into the
    // past waits for the next frame.
    std::vector<QueueEntry> due;
    // The batch is complete before the first call, so anything scheduled by a callback cannot
    // extend this loop.
    while (!invokeQueue_.empty() && invokeQueue_.top().time <= now) {
        due.push_back(invokeQueue_.top());
        invokeQueue_.pop();
    }
    for (const QueueEntry& e : due) {
        InvokeRecord& rec = invokes_[e.index];
        if (rec.serial != e.serial) continue;  // cancelled
        Component* owner = rec.owner.Get();
        if (!owner) {
            FreeInvoke(e.index);
            continue;
        }
        // Copied out because FreeInvoke resets the record and the call may grow the pool, leaving
        // rec dangling.
        const auto* op = rec.op;
        if (rec.period > 0) {
            // Steps from the due time, not from now, so the rhythm does not drift. With period 1,
            // due at 10 and now 12.5, it fires once and is queued for 11; the next two RunDue
            // calls fire it for 11 and 12.
            rec.time += rec.period;
            invokeQueue_.push({rec.time, order_++, e.index, rec.serial});
        } else {
            // Freed before the call, so the operation can schedule itself again and IsInvoking no
            // longer counts this one.
            FreeInvoke(e.index);
        }
        op->call(owner);
    }

    // Routines waiting on time, then those waiting for this frame.
    std::vector<QueueEntry> dueRoutines;
    while (!secondsQueue_.empty() && secondsQueue_.top().time <= now) {
        dueRoutines.push_back(secondsQueue_.top());
        secondsQueue_.pop();
    }
    std::vector<std::pair<uint32_t, uint32_t>> frame;
    // Swapped out before the timed routines resume, so one that then waits for the next frame
    // lands in the fresh list and is not resumed twice in this pass.
    frame.swap(nextFrame_);
    for (const QueueEntry& e : dueRoutines) Resume(e.index, e.serial);
    for (auto [index, serial] : frame) Resume(index, serial);
}

void Scheduler::RunFixedStep() {
    std::vector<std::pair<uint32_t, uint32_t>> batch;
    // The swap leaves an empty list for routines that wait for another step, so each entry here is
    // resumed once per call.
    batch.swap(fixedStep_);
    for (auto [index, serial] : batch) Resume(index, serial);
}

// The owner must still be intact, as its index lists are read here. A routine that is running is
// just flagged, and Resume destroys it when it next suspends or ends.
void Scheduler::OwnerDestroyed(Component& owner) {
    CancelInvoke(owner);
    StopAll(owner);
}
