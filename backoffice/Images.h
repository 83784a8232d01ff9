#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/HttpMessage.h"
#include "backoffice/PictureScaling.h"

namespace backoffice {

inline constexpr int kMaxRequestedSide = 4096;

struct ImageReply {
    std::string contentType;  // "image/png" or "image/jpeg"
    std::vector<std::uint8_t> body;
    PictureSize original;  // of the stored picture
    PictureSize size;      // of the reply: FitInside(original, box)
};

// A width or height of a picture request: decimal digits giving 1 to kMaxRequestedSide.
std::optional<int> ParseRequestedSide(std::string_view text);

// The fileName, width and height of a picture request.
struct PictureQuery {
    std::string fileName;
    PictureSize box;
};

// Nullopt unless fileName is given and width and height pass ParseRequestedSide.
std::optional<PictureQuery> ReadPictureQuery(const HttpRequest& request);

// The stored picture `bytes`, scaled to fit in `box` keeping its aspect (never enlarged), as
// PNG when `fileName` ends exactly in ".png" and as JPEG (on white) otherwise. Nullopt, with
// the reason in `error`, when the stored bytes do not decode.
std::optional<ImageReply> RenderImage(std::span<const std::uint8_t> bytes,
                                      std::string_view fileName, PictureSize box,
                                      std::string& error);

}  // namespace backoffice
