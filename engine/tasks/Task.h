#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace engine {

namespace detail {

class TaskScheduler;

inline constexpr std::size_t noWait = static_cast<std::size_t>(-1);

// What every task frame shares: who awaits it, the wait it is parked on, and cancellation.
struct PromiseBase {
    std::coroutine_handle<> continuation;
    PromiseBase* awaitingParent = nullptr;  // the task that co_awaits this one
    TaskScheduler* scheduler = nullptr;     // where it is parked, while suspended on a wait
    std::size_t waitSlot = noWait;
    bool cancelled = false;  // set on the outermost task only
    std::exception_ptr exception;

    ~PromiseBase();
    bool IsCancelled() const;
    void LogUnhandled() const;
};

template <class Promise>
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) const noexcept {
        auto& p = h.promise();
        if (p.continuation) {
            return p.continuation;
        }
        if (p.exception) {
            p.LogUnhandled();
        }
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

template <class T>
struct ResultHolder {
    std::optional<T> value;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct ResultHolder<void> {
    void return_void() {}
};

}  // namespace detail

// A cooperative task: a C++20 coroutine that runs on the main thread inside the frame loop.
// It starts at once (its first step runs inside the call that makes it) and is move-only;
// destroying the Task destroys the frame, which also drops any wait it is parked on. Hand
// top-level tasks to Component::StartTask so that they stop with their owner; co_await a Task
// to wait for it (and for its result).
template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::PromiseBase, detail::ResultHolder<T> {
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        detail::FinalAwaiter<promise_type> final_suspend() noexcept { return {}; }
        void unhandled_exception() { this->exception = std::current_exception(); }
    };

    Task() = default;
    Task(Task&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool IsDone() const { return !handle || handle.done(); }
    bool IsValid() const { return static_cast<bool>(handle); }
    // Marks the outermost task as cancelled: the scheduler will not resume it again.
    void Cancel() {
        if (handle) {
            handle.promise().cancelled = true;
        }
    }
    void Reset() {
        if (handle) {
            handle.destroy();
            handle = {};
        }
    }

    // Awaiting a task from another task.
    bool await_ready() const noexcept { return IsDone(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> awaiting) noexcept {
        handle.promise().continuation = awaiting;
        handle.promise().awaitingParent = &awaiting.promise();
    }
    T await_resume() {
        auto& p = handle.promise();
        if (p.exception) {
            std::rethrow_exception(p.exception);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*p.value);
        }
    }

    // The result of a finished task (for code outside tasks, such as tests).
    template <class U = T>
    requires(!std::is_void_v<U>) const U* Result() const {
        return IsDone() && handle && handle.promise().value ? &*handle.promise().value : nullptr;
    }

private:
    explicit Task(std::coroutine_handle<promise_type> h) : handle(h) {}
    std::coroutine_handle<promise_type> handle;
};

}  // namespace engine
