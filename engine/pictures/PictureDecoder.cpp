#include "engine/pictures/PictureDecoder.h"

#include <algorithm>
#include <utility>

namespace engine {

int PictureDecoder::DefaultWorkers() {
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
        result.picture = DecodePictureWithin(next.bytes->encoded, next.bound, &result.error);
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
