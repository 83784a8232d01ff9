#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/pictures/Picture.h"
#include "engine/pictures/PictureCodec.h"

namespace engine::detail {

// Per-format decoders behind DecodePicture and DecodePictureWithin; `error` is never null here,
// and `bound` is null for a decode at full size.
std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes, const PictureSize* bound,
                                 std::string* error);
std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes, const PictureSize* bound,
                                  std::string* error);
std::optional<PictureSize> ReadPngSize(std::span<const std::uint8_t> bytes, std::string* error);
std::optional<PictureSize> ReadJpegSize(std::span<const std::uint8_t> bytes, std::string* error);

// A non-interlaced PNG read row by row, each `reduction` x `reduction` block of pixels averaged
// into one, so that only one row of the full picture is ever held.
std::optional<Picture> DecodePngReduced(std::span<const std::uint8_t> bytes, int reduction,
                                        std::string* error);

// True when a picture of that size may be decoded; else sets `*error`, naming `format`.
bool AllowedPictureSize(std::string_view format, std::uint64_t width, std::uint64_t height,
                        std::string* error);

// Why a picture of `size` does not fit `bound`, naming `format`.
std::string BeyondBound(std::string_view format, PictureSize size, PictureSize bound);

}  // namespace engine::detail
