#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/pictures/Picture.h"

namespace engine {

enum class PictureFormat { Png, Jpeg };

// Decoding refuses pictures with more pixels than this before allocating any of them, so a
// small file declaring a huge size cannot exhaust memory.
inline constexpr std::uint64_t kMaxPicturePixels = 64ull * 1024 * 1024;

// JPEG quality used when none is given.
inline constexpr int kDefaultJpegQuality = 75;

struct PictureSize {
    int width = 0;
    int height = 0;

    bool operator==(const PictureSize&) const = default;
    bool Fits(const PictureSize& bound) const {
        return width <= bound.width && height <= bound.height;
    }
};

// A PNG is scaled down by at most this factor per side, a JPEG by TurboJPEG's smallest (1/8).
inline constexpr int kMaxPngReduction = 4;

// The format named by the bytes' signature; the file name plays no part.
std::optional<PictureFormat> DetectPictureFormat(std::span<const std::uint8_t> bytes);

// Decodes PNG or JPEG bytes into a Picture of the whole image (see Picture for the pixel
// layout). Bytes that are empty, truncated, of another format or too large give nullopt with the
// reason in `*error`; nothing is logged, so the caller says what the bytes were. A JPEG whose
// decoder reports damage (such as missing scan data) counts as failed.
std::optional<Picture> DecodePicture(std::span<const std::uint8_t> bytes,
                                     std::string* error = nullptr);

// The size that PNG or JPEG bytes declare, read from their header alone; nullopt (with the
// reason) for bytes whose header does not read.
std::optional<PictureSize> ReadPictureSize(std::span<const std::uint8_t> bytes,
                                           std::string* error = nullptr);

// As DecodePicture, but the picture comes out within `bound`: a larger one is decoded scaled
// down (TurboJPEG's scaled decode for JPEG, rows averaged in blocks as they are read for PNG)
// and refused when even the largest reduction would not bring it within, or when it is an
// interlaced PNG. Either is decided from the header, before any pixel is allocated.
std::optional<Picture> DecodePictureWithin(std::span<const std::uint8_t> bytes, PictureSize bound,
                                           std::string* error = nullptr);

// A picture of the bytes' declared size whose pixels are decoded later, off the main thread
// (PictureStreaming), at most `bound`: the bytes are kept in its stream. Only the header is read
// now; bytes whose header does not read, or that are larger than `bound`, give nullopt with the
// reason.
std::optional<Picture> StreamedPicture(std::vector<std::uint8_t> bytes, PictureSize bound,
                                       std::string* error = nullptr);
// The same for a picture kept in a file, given with its bytes: only the file's path is kept, so
// the picture holds no memory of its own until it is drawn (a changed or missing file is found
// out then, and logged).
std::optional<Picture> StreamedPictureFile(std::string path, std::span<const std::uint8_t> bytes,
                                           PictureSize bound, std::string* error = nullptr);

// Encodes every pixel of `picture` (the sprite rect plays no part). JPEG drops the alpha
// channel; `quality` runs from 1 to 100. A picture that is not Valid() gives nullopt.
std::optional<std::vector<std::uint8_t>> EncodePng(const Picture& picture,
                                                   std::string* error = nullptr);
std::optional<std::vector<std::uint8_t>> EncodeJpeg(const Picture& picture,
                                                    int quality = kDefaultJpegQuality,
                                                    std::string* error = nullptr);

}  // namespace engine
