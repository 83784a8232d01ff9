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

// One decompressor per thread, made on its first use and kept: making one costs more than
// reading a small picture's header. A failed call can leave it unable to read the next picture,
// so it is made again after one (DropThreadDecoder).
TurboJpeg& ThreadDecoderSlot() {
    thread_local TurboJpeg decoder;
    return decoder;
}

void* ThreadDecoder(std::string* error) {
    TurboJpeg& decoder = ThreadDecoderSlot();
    if (!decoder) {
        decoder.reset(tjInitDecompress());
    }
    if (!decoder) {
        *error = "cannot start the JPEG decoder: " + LastError(nullptr);
    }
    return decoder.get();
}

void DropThreadDecoder() {
    ThreadDecoderSlot().reset();
}

std::optional<PictureSize> ReadHeader(void* decoder, std::span<const std::uint8_t> bytes,
                                      std::string* error) {
    PictureSize size;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(decoder, bytes.data(), bytes.size(), &size.width, &size.height,
                            &subsampling, &colorspace) != 0) {
        *error = "unreadable JPEG: " + LastError(decoder);
        DropThreadDecoder();
        return std::nullopt;
    }
    return size;
}

// The size of the largest of TurboJPEG's scaled decodes (7/8 down to 1/8) that fits `bound`.
std::optional<PictureSize> ScaledToFit(PictureSize size, PictureSize bound) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    std::optional<PictureSize> best;
    for (int i = 0; factors != nullptr && i < count; ++i) {
        const tjscalingfactor factor = factors[i];
        if (factor.num >= factor.denom) {
            continue;
        }
        const PictureSize scaled{TJSCALED(size.width, factor), TJSCALED(size.height, factor)};
        if (scaled.Fits(bound) && (!best || scaled.width > best->width)) {
            best = scaled;
        }
    }
    return best;
}

}  // namespace

namespace detail {

std::optional<PictureSize> ReadJpegSize(std::span<const std::uint8_t> bytes, std::string* error) {
    void* decoder = ThreadDecoder(error);
    if (decoder == nullptr) {
        return std::nullopt;
    }
    return ReadHeader(decoder, bytes, error);
}

std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes, const PictureSize* bound,
                                  std::string* error) {
    void* decoder = ThreadDecoder(error);
    if (decoder == nullptr) {
        return std::nullopt;
    }
    const std::optional<PictureSize> declared = ReadHeader(decoder, bytes, error);
    if (!declared || !AllowedPictureSize("JPEG", static_cast<std::uint32_t>(declared->width),
                                         static_cast<std::uint32_t>(declared->height), error)) {
        return std::nullopt;
    }
    PictureSize size = *declared;
    if (bound != nullptr && !size.Fits(*bound)) {
        const std::optional<PictureSize> scaled = ScaledToFit(size, *bound);
        if (!scaled) {
            *error = BeyondBound("JPEG", size, *bound);
            return std::nullopt;
        }
        size = *scaled;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.width) * size.height * 4);
    // Pitch 0 means packed rows; TurboJPEG writes the top row first unless told otherwise, and
    // decodes at the scale whose size it is given. A warning (such as data that ends early)
    // stops the decode: the rest would be grey filler.
    if (tjDecompress2(decoder, bytes.data(), bytes.size(), pixels.data(), size.width, 0,
                      size.height, TJPF_RGBA, TJFLAG_STOPONWARNING) != 0) {
        *error = "damaged JPEG: " + LastError(decoder);
        DropThreadDecoder();
        return std::nullopt;
    }
    return Picture(size.width, size.height, std::move(pixels));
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
