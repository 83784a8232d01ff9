#include "engine/tasks/TaskScheduler.h"

#include <string>

#include "engine/util/Log.h"

namespace engine::detail {

PromiseBase::~PromiseBase() {
    if (scheduler != nullptr) {
        scheduler->Unpark(*this);
    }
}

bool PromiseBase::IsCancelled() const {
    const PromiseBase* p = this;
    while (p->awaitingParent != nullptr) {
        p = p->awaitingParent;
    }
    return p->cancelled;
}

void PromiseBase::LogUnhandled() const {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        Log::Error(std::string("a task stopped with an exception: ") + e.what());
    } catch (...) {
        Log::Error("a task stopped with an unknown exception");
    }
}

TaskScheduler::~TaskScheduler() {
    for (Entry& e : pool) {
        if (e.promise != nullptr) {
            e.promise->scheduler = nullptr;
            e.promise->waitSlot = noWait;
        }
    }
}

void TaskScheduler::Park(std::coroutine_handle<> handle, PromiseBase& promise, WaitKind kind,
                         double wakeAt, std::function<bool()> predicate, std::uint64_t frame) {
    std::size_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = pool.size();
        pool.emplace_back();
    }
    Entry& e = pool[slot];
    e.handle = handle;
    e.promise = &promise;
    e.kind = kind;
    e.wakeAt = wakeAt;
    e.frame = frame;
    e.predicate = std::move(predicate);
    promise.scheduler = this;
    promise.waitSlot = slot;
    (kind == WaitKind::EndOfFrame ? endOfFrameWaits : frameWaits).push_back(slot);
    ++parked;
}

void TaskScheduler::Unpark(PromiseBase& promise) {
    if (promise.waitSlot != noWait && promise.waitSlot < pool.size()) {
        // The list entry stays; it is skipped and freed when its list is next walked.
        Entry& e = pool[promise.waitSlot];
        e.handle = {};
        e.promise = nullptr;
        e.predicate = nullptr;
        --parked;
    }
    promise.scheduler = nullptr;
    promise.waitSlot = noWait;
}

void TaskScheduler::Free(std::size_t slot) {
    pool[slot].predicate = nullptr;
    freeSlots.push_back(slot);
}

bool TaskScheduler::IsDue(const Entry& e, std::uint64_t frame, double scaledTime,
                          double realTime) const {
    if (e.frame >= frame) {
        return false;  // parked during this frame: the earliest resume is the next one
    }
    switch (e.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::ScaledTime:
            return scaledTime >= e.wakeAt;
        case WaitKind::RealTime:
            return realTime >= e.wakeAt;
        case WaitKind::Until:  // checked by the caller, which guards the predicate's effects
        case WaitKind::EndOfFrame:
            return false;
    }
    return false;
}

void TaskScheduler::ResumeSlot(std::size_t slot) {
    Entry& e = pool[slot];
    std::coroutine_handle<> handle = e.handle;
    PromiseBase* promise = e.promise;
    e.handle = {};
    e.promise = nullptr;
    Free(slot);
    --parked;
    promise->scheduler = nullptr;
    promise->waitSlot = noWait;
    if (promise->IsCancelled()) {
        return;
    }
    ++resumeDepth;
    handle.resume();
    --resumeDepth;
}

void TaskScheduler::ResumeFrameWaits(std::uint64_t frame, double scaledTime, double realTime) {
    // Walk a snapshot: tasks parked while we resume others wait for the next frame.
    scratch.swap(frameWaits);
    frameWaits.clear();
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        const std::size_t slot = scratch[i];
        Entry& e = pool[slot];
        if (!e.handle) {
            Free(slot);
            continue;
        }
        bool due;
        if (e.kind == WaitKind::Until && e.frame < frame) {
            // A predicate may touch anything (even park tasks and grow the pool), so it runs
            // from a local copy and as task code does.
            std::function<bool()> predicate = std::move(e.predicate);
            ++resumeDepth;
            due = predicate && predicate();
            --resumeDepth;
            if (pool[slot].handle) {
                pool[slot].predicate = std::move(predicate);
            }
        } else {
            due = IsDue(e, frame, scaledTime, realTime);
        }
        if (!pool[slot].handle) {
            Free(slot);  // the predicate stopped this very task
        } else if (due) {
            ResumeSlot(slot);
        } else {
            frameWaits.push_back(slot);
        }
    }
    scratch.clear();
    DrainDeferred();
}

void TaskScheduler::ResumeEndOfFrame() {
    scratch.swap(endOfFrameWaits);
    endOfFrameWaits.clear();
    for (std::size_t slot : scratch) {
        if (!pool[slot].handle) {
            Free(slot);
        } else {
            ResumeSlot(slot);
        }
    }
    scratch.clear();
    DrainDeferred();
}

void TaskScheduler::DeferDestruction(Task<> task) {
    task.Cancel();
    deferred.push_back(std::move(task));
}

void TaskScheduler::DrainDeferred() {
    if (resumeDepth == 0) {
        // Destroying a frame can run destructors that stop more tasks; keep going until none.
        while (!deferred.empty()) {
            std::vector<Task<>> batch;
            batch.swap(deferred);
        }
    }
}

}  // namespace engine::detail
