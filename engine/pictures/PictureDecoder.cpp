/*
 * Decodes pictures on worker threads fed from one queue. Submit appends a job, a worker takes the
 * oldest, decodes it with the mutex released, and stores the result until TakeFinished collects
 * it. The same mutex guards the queue, the running count, the results and the stop flag. Two
 * workers may finish out of order, so a result carries its job number.
 */
#include "engine/pictures/PictureDecoder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

namespace engine {
namespace {

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

int PictureDecoder::DefaultWorkers() {
    // hardware_concurrency() may return 0 when the count is unknown, which gives one worker.
    return std::thread::hardware_concurrency() >= 3 ? 2 : 1;
}

PictureDecoder::PictureDecoder(int workerCount) {
    for (int i = 0; i < std::max(workerCount, 1); ++i) {
        workers.emplace_back([this] { Work(); });
    }
}

PictureDecoder::~PictureDecoder() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
        // Jobs still queued are dropped without a result; one already being decoded runs to its
        // end before join() returns.
        queue.clear();
    }
    wake.notify_all();
    for (std::thread& worker : workers) {
        worker.join();
    }
}

PictureDecoder::Job PictureDecoder::Submit(std::shared_ptr<const PictureStream> bytes,
                                           PictureSize bound) {
    Job job = 0;
    {
        const std::lock_guard lock(mutex);
        job = ++lastJob;
        queue.push_back({job, std::move(bytes), bound});
    }
    wake.notify_one();
    return job;
}

std::vector<PictureDecoder::Result> PictureDecoder::TakeFinished() {
    const std::lock_guard lock(mutex);
    return std::exchange(finished, {});
}

void PictureDecoder::WaitIdle() {
    std::unique_lock lock(mutex);
    // An empty queue is not enough: a job being decoded has left it but has no result yet.
    idle.wait(lock, [this] { return queue.empty() && running == 0; });
}

void PictureDecoder::Work() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping) {
            return;
        }
        Pending next = std::move(queue.front());
        queue.pop_front();
        ++running;
        lock.unlock();
        Result result{next.job, std::nullopt, {}};
        if (!next.bytes->encoded.empty()) {
            result.picture = DecodePictureWithin(next.bytes->encoded, next.bound, &result.error);
        } else if (const std::optional<std::vector<std::uint8_t>> read =
                       ReadFile(next.bytes->file)) {
            result.picture = DecodePictureWithin(*read, next.bound, &result.error);
        } else {
            result.error = "cannot read " + next.bytes->file;
        }
        // Gives up this worker's share of the stream before the result can be seen, and outside
        // the lock, since the last share frees the whole buffer.
        next.bytes.reset();
        lock.lock();
        finished.push_back(std::move(result));
        --running;
        if (queue.empty() && running == 0) {
            idle.notify_all();
        }
    }
}

}  // namespace engine
