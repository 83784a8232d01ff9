// JPEG through TurboJPEG, which turns libjpeg's fatal errors into failed calls.
#include <turbojpeg.h>

#include <memory>
#include <string>

#include "engine/pictures/PictureCodec.h"
#include "engine/pictures/detail/Decoders.h"

namespace engine {
namespace {

struct TurboJpegDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboJpeg = std::unique_ptr<void, TurboJpegDeleter>;

struct TurboJpegBufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

std::string LastError(void* handle) {
    return tjGetErrorStr2(handle);
}

}  // namespace

namespace detail {

std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* error) {
    const TurboJpeg decoder(tjInitDecompress());
    if (!decoder) {
        *error = "cannot start the JPEG decoder: " + LastError(nullptr);
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(decoder.get(), bytes.data(), bytes.size(), &width, &height,
                            &subsampling, &colorspace) != 0) {
        *error = "unreadable JPEG: " + LastError(decoder.get());
        return std::nullopt;
    }
    if (!AllowedPictureSize("JPEG", static_cast<std::uint32_t>(width),
                            static_cast<std::uint32_t>(height), error)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Pitch 0 means packed rows; TurboJPEG writes the top row first unless told otherwise. A
    // warning (such as data that ends early) stops the decode: the rest would be grey filler.
    if (tjDecompress2(decoder.get(), bytes.data(), bytes.size(), pixels.data(), width, 0, height,
                      TJPF_RGBA, TJFLAG_STOPONWARNING) != 0) {
        *error = "damaged JPEG: " + LastError(decoder.get());
        return std::nullopt;
    }
    return Picture(width, height, std::move(pixels));
}

}  // namespace detail

std::optional<std::vector<std::uint8_t>> EncodeJpeg(const Picture& picture, int quality,
                                                    std::string* error) {
    std::string ownError;
    std::string* reason = error != nullptr ? error : &ownError;
    reason->clear();
    if (!picture.Valid()) {
        *reason = "cannot encode an empty picture or one whose pixels do not match its size";
        return std::nullopt;
    }
    if (quality < 1 || quality > 100) {
        *reason = "JPEG quality " + std::to_string(quality) + " is outside 1 to 100";
        return std::nullopt;
    }
    const TurboJpeg encoder(tjInitCompress());
    if (!encoder) {
        *reason = "cannot start the JPEG encoder: " + LastError(nullptr);
        return std::nullopt;
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const int result =
        tjCompress2(encoder.get(), picture.pixels.data(), picture.width, 0, picture.height,
                    TJPF_RGBA, &buffer, &size, TJSAMP_420, quality, 0);
    const std::unique_ptr<unsigned char, TurboJpegBufferDeleter> owned(buffer);
    if (result != 0) {
        *reason = "JPEG encoding failed: " + LastError(encoder.get());
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(buffer, buffer + size);
}

}  // namespace engine
