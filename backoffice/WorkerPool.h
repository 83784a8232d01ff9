#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace backoffice {

// Threads for the work that may block: password hashes, database reads and writes, picture
// rendering. The threads that read and write connections hand such work here and never wait
// for it themselves.
class WorkerPool {
public:
    WorkerPool(std::size_t threads, std::size_t maxQueued);
    // Drops the tasks not yet started (they are destroyed unrun), lets the running ones
    // finish, and joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False, and the task is dropped, when `maxQueued` tasks are waiting already: the caller
    // answers "busy" at once rather than letting a queue grow without bound. A task must not
    // throw.
    [[nodiscard]] bool TryPost(std::function<void()> task);

    std::size_t Threads() const { return threads.size(); }

private:
    void Work();

    std::size_t maxQueued;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
    std::vector<std::thread> threads;
};

}  // namespace backoffice
