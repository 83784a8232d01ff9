#pragma once

#include <coroutine>
#include <functional>

#include "engine/tasks/Task.h"

namespace engine {

namespace detail {

enum class WaitKind { NextFrame, ScaledTime, RealTime, EndOfFrame, Until };

// Parks a suspended task with the scheduler of the running Engine.
void ParkTask(std::coroutine_handle<> handle, PromiseBase& promise, WaitKind kind, double wakeAt,
              std::function<bool()> predicate);
double CurrentScaledTime();
double CurrentRealTime();

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> predicate;

    bool await_ready() const { return kind == WaitKind::Until && predicate(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        double wakeAt = 0.0;
        if (kind == WaitKind::ScaledTime) {
            wakeAt = CurrentScaledTime() + seconds;
        } else if (kind == WaitKind::RealTime) {
            wakeAt = CurrentRealTime() + seconds;
        }
        ParkTask(h, h.promise(), kind, wakeAt, std::move(predicate));
    }
    void await_resume() const noexcept {}
};

}  // namespace detail

// Resumes in the next frame, after Update.
inline detail::WaitAwaiter NextFrame() {
    return {detail::WaitKind::NextFrame, 0.0, {}};
}
// Resumes once `seconds` of game time (scaled; stands still while paused) have passed.
inline detail::WaitAwaiter WaitSeconds(float seconds) {
    return {detail::WaitKind::ScaledTime, seconds, {}};
}
// Resumes once `seconds` of real time have passed.
inline detail::WaitAwaiter WaitRealSeconds(float seconds) {
    return {detail::WaitKind::RealTime, seconds, {}};
}
// Resumes at the end of this frame, after rendering (or of the next, when already past it).
inline detail::WaitAwaiter EndOfFrame() {
    return {detail::WaitKind::EndOfFrame, 0.0, {}};
}
// Does not suspend when `predicate` already holds; otherwise checks it once per frame.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {detail::WaitKind::Until, 0.0, std::move(predicate)};
}

}  // namespace engine
