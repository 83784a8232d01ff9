/*
 * Starts tasks in the order they were posted, on a fixed set of threads. TryPost adds to a bounded
 * queue under the mutex and wakes one thread; Work takes a task off under the same mutex. Shutdown
 * sets the stop flag and empties the queue, which together let the loops end.
 */
#include "backoffice/WorkerPool.h"

#include <algorithm>

namespace backoffice {

WorkerPool::WorkerPool(std::size_t threadCount, std::size_t maxQueued) : maxQueued(maxQueued) {
    // At least one thread, even for a count of 0: otherwise accepted tasks would never run.
    for (std::size_t i = 0; i < std::max<std::size_t>(1, threadCount); ++i) {
        threads.emplace_back([this] { Work(); });
    }
}

WorkerPool::~WorkerPool() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex);
        stopping = true;
        dropped.swap(queue);
    }
    // Before the join: a dropped task may hold what a running one waits for.
    dropped.clear();
    ready.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

bool WorkerPool::TryPost(std::function<void()> task) {
    {
        std::lock_guard lock(mutex);
        if (queue.size() >= maxQueued) {
            return false;
        }
        queue.push_back(std::move(task));
    }
    ready.notify_one();
    return true;
}

void WorkerPool::Work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex);
            ready.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty()) {
                return;
            }
            task = std::move(queue.front());
            queue.pop_front();
        }
        // Run with the mutex released, so other threads can post and take tasks meanwhile.
        task();
    }
}

}  // namespace backoffice
