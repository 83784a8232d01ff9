/*
 * Tracks when each streamed picture was last drawn and moves its pixels in and out of memory
 * accordingly. Drawn() submits a decode under a job number, a later frame hook stores the result
 * in the stream, and the same hook then frees what has gone undrawn too long. Entries hold streams
 * weakly, so tracking a picture does not keep it alive.
 */
#include "engine/render/PictureStreaming.h"

#include <string>

#include "engine/util/Log.h"

namespace engine {

PictureStreaming::PictureStreaming(Engine& engine) : engine(engine) {
    // Beside the network's replies: decoded pictures are handed over before anything updates.
    hook = engine.AddFrameHook(FrameSlot::Network, [this] {
        ++frame;
        HandOver();
        Evict();
    });
}

PictureStreaming::~PictureStreaming() {
    engine.RemoveFrameHook(hook);
}

void PictureStreaming::Drawn(const std::shared_ptr<const Picture>& picture) {
    PictureStream* stream = picture->stream.get();
    auto [it, added] = entries.try_emplace(stream);
    Entry& entry = it->second;
    // Entries are keyed by address, and a new stream may get the address of a dead one. Starting
    // afresh also clears the old job number, so HandOver() drops that job's late result.
    if (added || entry.stream.expired()) {
        entry = Entry{picture->stream};
    }
    entry.lastDrawn = frame;
    // Asks only once: not while pixels exist in either place, a decode is running or an earlier
    // one failed.
    if (stream->pixels.empty() && !stream->onGpu && entry.job == 0 && !entry.failed) {
        entry.job = decoder.Submit(picture->stream, {picture->width, picture->height});
        jobs.emplace(entry.job, stream);
    }
}

void PictureStreaming::FinishDecodes() {
    // The frame count stays as it is and nothing is evicted here.
    decoder.WaitIdle();
    HandOver();
}

std::size_t PictureStreaming::picturesWithPixels() const {
    std::size_t count = 0;
    for (const auto& [key, entry] : entries) {
        const std::shared_ptr<PictureStream> stream = entry.stream.lock();
        count += stream != nullptr && (!stream->pixels.empty() || stream->onGpu) ? 1 : 0;
    }
    return count;
}

void PictureStreaming::HandOver() {
    for (PictureDecoder::Result& result : decoder.TakeFinished()) {
        const auto job = jobs.find(result.job);
        if (job == jobs.end()) {
            continue;
        }
        const auto it = entries.find(job->second);
        jobs.erase(job);
        // The entry has since been reset for another stream at the same address, so this result is
        // not its own.
        if (it == entries.end() || it->second.job != result.job) {
            continue;
        }
        Entry& entry = it->second;
        entry.job = 0;
        const std::shared_ptr<PictureStream> stream = entry.stream.lock();
        if (stream == nullptr) {
            entries.erase(it);
            continue;
        }
        if (!result.picture) {
            // Stays set while the stream lives, so the picture is neither decoded nor logged
            // again.
            entry.failed = true;
            Log::Error("a picture does not decode (" + result.error + "); it stays transparent");
            continue;
        }
        stream->pixels = std::move(result.picture->pixels);
    }
}

void PictureStreaming::Evict() {
    for (auto it = entries.begin(); it != entries.end();) {
        const std::shared_ptr<PictureStream> stream = it->second.stream.lock();
        // An entry with a decode under way is kept until HandOver() has cleared its job.
        if (stream == nullptr && it->second.job == 0) {
            it = entries.erase(it);
            continue;
        }
        // With keepFrames at 120, a picture last drawn in frame 10 is freed in frame 131, when the
        // difference is 121.
        if (stream != nullptr && frame - it->second.lastDrawn > keepFrames) {
            // Swapped out, so the memory goes back at once; the renderer releases the texture.
            std::vector<std::uint8_t>().swap(stream->pixels);
            stream->onGpu = false;
        }
        ++it;
    }
}

}  // namespace engine
