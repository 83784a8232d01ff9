#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/pictures/Picture.h"

namespace engine::detail {

// Per-format decoders behind DecodePicture; `error` is never null here.
std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes, std::string* error);
std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* error);

// True when a picture of that size may be decoded; else sets `*error`, naming `format`.
bool AllowedPictureSize(std::string_view format, std::uint64_t width, std::uint64_t height,
                        std::string* error);

}  // namespace engine::detail
