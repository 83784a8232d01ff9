#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

using ListenerId = std::uint64_t;

// An event with two kinds of listener: configured ones, bound to a target through a Ref (scenes
// and templates set them up; Instantiate copies and remaps them), and ones added by code at run
// time (never copied). RemoveAllListeners removes the code-added ones only.
//
// Invoke calls configured listeners first, then code-added ones, each in the order added.
// A listener added while the event fires is first called by the next Invoke; one removed while
// it fires is not called if it has not been reached yet.
template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event& other) : configured(other.configured) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            configured = other.configured;
            runtime.clear();
        }
        return *this;
    }

    // Calls `method` on `target` while the target lives.
    template <class T>
    void AddConfiguredListener(Ref<T> target, void (T::*method)(Args...)) {
        configured.push_back([target, method](Args... args) {
            if (T* t = target.Get()) {
                (t->*method)(args...);
            }
        });
    }
    // Calls `call(target, args...)` while the target lives; for bindings with fixed arguments.
    // `call` must not capture anything but Refs, so that copies can be remapped.
    template <class T, class F>
    void AddConfiguredCall(Ref<T> target, F call) {
        configured.push_back([target, call](Args... args) {
            if (T* t = target.Get()) {
                call(*t, args...);
            }
        });
    }

    ListenerId AddListener(std::function<void(Args...)> listener) {
        const ListenerId id = ++lastId;
        runtime.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        for (auto& entry : runtime) {
            if (entry.id == id) {
                entry.id = 0;
            }
        }
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& entry : runtime) {
            entry.id = 0;
        }
        Compact();
    }

    std::size_t ConfiguredListenerCount() const { return configured.size(); }
    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const auto& entry : runtime) {
            n += entry.id != 0 ? 1 : 0;
        }
        return n;
    }

    void Invoke(Args... args) {
        ++firing;
        const std::size_t configuredCount = configured.size();
        for (std::size_t i = 0; i < configuredCount; ++i) {
            configured[i](args...);
        }
        const std::size_t runtimeCount = runtime.size();
        for (std::size_t i = 0; i < runtimeCount; ++i) {
            if (runtime[i].id == 0) {
                continue;
            }
            runtime[i].call(args...);
        }
        --firing;
        Compact();
    }

private:
    struct RuntimeListener {
        ListenerId id;
        std::function<void(Args...)> call;
    };

    void Compact() {
        if (firing == 0) {
            std::erase_if(runtime, [](const RuntimeListener& l) { return l.id == 0; });
        }
    }

    // Deques: appending while firing leaves the callable being run in place. Removed listeners
    // only lose their id until the outermost Invoke returns, for the same reason.
    std::deque<std::function<void(Args...)>> configured;
    std::deque<RuntimeListener> runtime;
    ListenerId lastId = 0;
    int firing = 0;
};

}  // namespace engine
