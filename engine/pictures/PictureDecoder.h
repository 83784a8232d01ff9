#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/pictures/Picture.h"
#include "engine/pictures/PictureCodec.h"

namespace engine {

// Decodes pictures on a few threads of its own, so the frame loop never waits for one. Jobs are
// submitted and their results taken on one thread (the main one); each worker keeps its decoder
// handles for good (see JpegCodec). Results wait until they are taken, in the order they ended.
class PictureDecoder {
public:
    // Two workers, or one on a machine with fewer than three cores, leaving the main thread one.
    static int DefaultWorkers();

    explicit PictureDecoder(int workers = DefaultWorkers());
    // Jobs not started yet are dropped; running ones finish first.
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    using Job = std::uint64_t;
    // Decodes `bytes->encoded`, or the file `bytes->file` when that is empty; neither may change
    // until the job's result is taken.
    Job Submit(std::shared_ptr<const PictureStream> bytes, PictureSize bound);

    struct Result {
        Job job = 0;
        std::optional<Picture> picture;  // nullopt: the reason is in `error`
        std::string error;
    };
    std::vector<Result> TakeFinished();
    // Blocks until every submitted job has finished (its result waits to be taken).
    void WaitIdle();

private:
    struct Pending {
        Job job;
        std::shared_ptr<const PictureStream> bytes;
        PictureSize bound;
    };
    void Work();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Pending> queue;
    std::vector<Result> finished;
    int running = 0;
    bool stopping = false;
    Job lastJob = 0;
    std::vector<std::thread> workers;
};

}  // namespace engine
