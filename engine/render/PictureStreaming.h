#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/pictures/Picture.h"
#include "engine/pictures/PictureDecoder.h"

namespace engine {

// Streamed pictures (Picture::stream, made by StreamedPicture) hold pixels only while they are
// drawn. The renderer reports each one it draws; the first report asks the decoder's workers,
// the pixels are handed over at the start of a later frame (the picture draws transparent until
// then), and a picture not drawn for `keepFrames` frames goes back to its encoded bytes alone.
// A GL renderer drops the pixels once they are in a texture (PictureStream::onGpu).
// A picture that does not decode is logged once and stays transparent.
class PictureStreaming : public EngineService {
public:
    static constexpr std::uint64_t keepFrames = 120;

    explicit PictureStreaming(Engine& engine);
    ~PictureStreaming() override;

    // The renderer's report: `picture` is drawn in this frame.
    void Drawn(const std::shared_ptr<const Picture>& picture);
    // Waits for every decode asked for and hands the pixels over now (screenshots, tests).
    void FinishDecodes();
    // Streamed pictures that have their pixels now, in memory or in a GPU texture.
    std::size_t picturesWithPixels() const;

private:
    struct Entry {
        std::weak_ptr<PictureStream> stream;
        std::uint64_t lastDrawn = 0;
        PictureDecoder::Job job = 0;  // 0: no decode under way
        bool failed = false;
    };

    void HandOver();
    void Evict();

    Engine& engine;
    std::uint64_t hook = 0;
    std::uint64_t frame = 0;
    PictureDecoder decoder;
    std::unordered_map<const PictureStream*, Entry> entries;
    std::unordered_map<PictureDecoder::Job, const PictureStream*> jobs;
};

}  // namespace engine
