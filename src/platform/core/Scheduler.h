#pragma once
// Delayed calls by operation name and resumable routines, both on scaled game
// time. Due calls fire between frames, earliest first (ties in scheduling
// order); a repeating call due several times in one long frame fires once and
// catches up over the next frames rather than looping.
//
// Records live in pools; owners are held by Ref, so a destroyed owner's work
// is dropped the next time the scheduler meets it, and cancelling is O(own work).
#include <cstdint>
#include <queue>
#include <string_view>
#include <vector>

#include "platform/core/ComponentType.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class Component;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Delayed calls. An unknown operation name is a logged warning.
    void Invoke(Component& owner, std::string_view operation, float delay, float period = -1.0f);
    void CancelInvoke(Component& owner);
    void CancelInvoke(Component& owner, std::string_view operation);
    bool IsInvoking(const Component& owner) const;
    bool IsInvoking(const Component& owner, std::string_view operation) const;

    // Routines. The routine runs at once up to its first wait.
    RoutineId Start(Component& owner, Routine routine);
    void Stop(Component& owner, RoutineId id);
    void StopAll(Component& owner);
    int RunningRoutines(const Component& owner) const;

    // Frame steps, called by the engine.
    void RunDue();        // invokes and routines whose wait is over
    void RunFixedStep();  // routines waiting for a physics step
    // Drops everything owned by a component that is going away.
    void OwnerDestroyed(Component& owner);

    size_t PendingInvokes() const { return liveInvokes_; }
    size_t LiveRoutines() const { return liveRoutines_; }
    void Clear();

private:
    struct InvokeRecord {
        Ref<Component> owner;
        const FieldTableBase::OperationEntry* op = nullptr;
        double time = 0;
        double period = -1;   // < 0: once
        uint32_t serial = 0;  // 0: free
    };
    struct RoutineRecord {
        Ref<Component> owner;
        Routine::Handle top;   // owns the frame chain
        Routine::Handle leaf;  // the innermost running child
        uint32_t serial = 0;   // 0: free
        bool running = false;
        bool stopRequested = false;
    };
    struct QueueEntry {
        double time;
        uint64_t order;
        uint32_t index;
        uint32_t serial;
        bool operator>(const QueueEntry& o) const { return time != o.time ? time > o.time : order > o.order; }
    };
    using MinQueue = std::priority_queue<QueueEntry, std::vector<QueueEntry>, std::greater<QueueEntry>>;

    uint32_t AllocInvoke();
    void FreeInvoke(uint32_t index);
    uint32_t AllocRoutine();
    void FreeRoutine(uint32_t index);
    void Resume(uint32_t index, uint32_t serial);
    void File(uint32_t index);  // queue the record by what its leaf waits for
    void Destroy(uint32_t index);

    std::vector<InvokeRecord> invokes_;
    std::vector<uint32_t> freeInvokes_;
    std::vector<RoutineRecord> routines_;
    std::vector<uint32_t> freeRoutines_;
    MinQueue invokeQueue_;
    MinQueue secondsQueue_;
    std::vector<std::pair<uint32_t, uint32_t>> nextFrame_, nextFrameIncoming_;
    std::vector<std::pair<uint32_t, uint32_t>> fixedStep_, fixedStepIncoming_;
    uint64_t order_ = 0;
    uint32_t serial_ = 0;
    size_t liveInvokes_ = 0;
    size_t liveRoutines_ = 0;
    bool runningDue_ = false;
};
