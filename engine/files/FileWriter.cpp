/*
 * Queues file writes for one worker thread, which calls Files::WriteBytesUnlogged with the lock
 * released, so a slow disk does not hold up Write. The queue, the `writing` flag and the failure
 * lines are shared under one mutex. Failures travel back through that list, and LogFailures logs
 * them on the thread that runs the frame hook or calls Flush.
 */
#include "engine/files/FileWriter.h"

#include <utility>

#include "engine/files/Files.h"
#include "engine/util/Log.h"

namespace engine {

FileWriter::FileWriter(Engine& engine) : engine(engine) {
    hook = engine.AddFrameHook(FrameSlot::Network, [this] { LogFailures(); });
    worker = std::thread([this] { Work(); });
}

FileWriter::~FileWriter() {
    // Flush comes first so that the last failures are still logged.
    Flush();
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
    engine.RemoveFrameHook(hook);
}

void FileWriter::Write(std::string path, std::vector<std::uint8_t> bytes, std::string consequence) {
    {
        const std::lock_guard lock(mutex);
        queue.push_back({std::move(path), std::move(bytes), std::move(consequence)});
    }
    wake.notify_one();
}

void FileWriter::Flush() {
    {
        std::unique_lock lock(mutex);
        // An empty queue is not enough: Work pops an entry before writing it, and `writing` covers
        // that gap.
        idle.wait(lock, [this] { return queue.empty() && !writing; });
    }
    LogFailures();
}

void FileWriter::LogFailures() {
    std::vector<std::string> logged;
    {
        const std::lock_guard lock(mutex);
        // Swapping under the lock keeps Log::Error outside it.
        logged.swap(failures);
    }
    for (const std::string& failure : logged) {
        Log::Error(failure);
    }
}

void FileWriter::Work() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        // Awake with an empty queue means `stopping`; entries still queued are written first.
        if (queue.empty()) {
            return;
        }
        Pending next = std::move(queue.front());
        queue.pop_front();
        writing = true;
        lock.unlock();
        std::string failure;
        const bool written = Files::WriteBytesUnlogged(next.path, next.bytes, &failure);
        lock.lock();
        writing = false;
        if (!written) {
            failures.push_back(std::move(failure));
            if (!next.consequence.empty()) {
                failures.push_back(std::move(next.consequence));
            }
        }
        if (queue.empty()) {
            idle.notify_all();
        }
    }
}

}  // namespace engine
