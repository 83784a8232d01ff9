#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/tasks/Task.h"
#include "engine/tasks/Waits.h"

namespace engine::detail {

// Holds every suspended task of one Engine and resumes them at their step of the frame.
// Entries live in a pool so that a task frame destroyed while parked can drop its entry in
// constant time (the promise knows its slot).
class TaskScheduler {
public:
    TaskScheduler() = default;
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    void Park(std::coroutine_handle<> handle, PromiseBase& promise, WaitKind kind, double wakeAt,
              std::function<bool()> predicate, std::uint64_t frame);
    void Unpark(PromiseBase& promise);

    // The step after Update: next-frame, timed and conditional waits parked before this frame.
    void ResumeFrameWaits(std::uint64_t frame, double scaledTime, double realTime);
    // The step after rendering: end-of-frame waits parked before this step began.
    void ResumeEndOfFrame();

    // True while a task body runs from here; stopping a task then must be deferred.
    bool IsResuming() const { return resumeDepth > 0; }
    std::size_t ParkedCount() const { return parked; }

    // Tasks stopped while a task was running; destroyed once no task body runs.
    void DeferDestruction(Task<> task);

private:
    struct Entry {
        std::coroutine_handle<> handle;
        PromiseBase* promise = nullptr;
        WaitKind kind = WaitKind::NextFrame;
        double wakeAt = 0.0;
        std::uint64_t frame = 0;
        std::function<bool()> predicate;
    };

    bool IsDue(const Entry& e, std::uint64_t frame, double scaledTime, double realTime) const;
    void ResumeSlot(std::size_t slot);
    void Free(std::size_t slot);
    void DrainDeferred();

    std::vector<Entry> pool;
    std::vector<std::size_t> freeSlots;
    std::vector<std::size_t> frameWaits;
    std::vector<std::size_t> endOfFrameWaits;
    std::vector<std::size_t> scratch;
    std::vector<Task<>> deferred;
    std::size_t parked = 0;
    int resumeDepth = 0;
};

}  // namespace engine::detail
