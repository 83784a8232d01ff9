#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/PictureScaling.h"

namespace backoffice {

// The game keeps pictures of at most this size (twice the 600 pixels it asks for), so a
// larger upload would only be thrown away there.
inline constexpr int kMaxUploadSide = 1200;
inline constexpr std::size_t kMaxUploadBytes = 8u * 1024 * 1024;

struct AcceptedPicture {
    std::string name;  // chosen here; passes IsSafeImageName
    std::vector<std::uint8_t> bytes;
    PictureSize size;
};

struct UploadResult {
    std::optional<AcceptedPicture> picture;
    std::string error;  // why not, fit for the manager; empty when accepted
};

// An uploaded picture, checked from its header before a pixel is decoded, decoded whole, and
// encoded again (PNG stays PNG, JPEG stays JPEG), so no metadata or trailing bytes are kept.
// Its name comes from `givenName` with any folders, odd characters and the extension dropped,
// plus a part of the new bytes' hash, so it never names a path and a new picture never
// replaces one of the same given name that the published menu still shows.
UploadResult AcceptUpload(std::string_view givenName, std::span<const std::uint8_t> bytes);

}  // namespace backoffice
