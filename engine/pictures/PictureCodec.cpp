/*
 * Turns encoded bytes into pictures by matching their first bytes and handing them to the PNG or
 * the JPEG reader. Full decodes, bounded decodes and size reads share one dispatcher, ByFormat,
 * which also gives the readers a reason string that is never null. Streamed pictures use the size
 * read alone: the declared size is checked against the pixel limit and the bound, then the stream
 * keeps either the bytes or a path for a later decode. Failures come back as nullopt with the
 * reason in words.
 */
#include "engine/pictures/PictureCodec.h"

#include <algorithm>
#include <array>

#include "engine/pictures/detail/Decoders.h"

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Start-of-image marker followed by the first marker's prefix.
constexpr std::array<std::uint8_t, 3> kJpegSignature = {0xff, 0xd8, 0xff};

template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& prefix) {
    // The length test must come first: std::equal reads N bytes from `bytes` without knowing where
    // they end.
    return bytes.size() >= N && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

std::optional<PictureFormat> DetectPictureFormat(std::span<const std::uint8_t> bytes) {
    if (StartsWith(bytes, kPngSignature)) {
        return PictureFormat::Png;
    }
    if (StartsWith(bytes, kJpegSignature)) {
        return PictureFormat::Jpeg;
    }
    return std::nullopt;
}

namespace {

// The format of `bytes`, or nullopt with the reason in `*reason`.
std::optional<PictureFormat> FormatToDecode(std::span<const std::uint8_t> bytes,
                                            std::string* reason) {
    // Cleared before anything is tried, so text left from a caller's earlier failure cannot be
    // taken for this call's.
    reason->clear();
    if (bytes.empty()) {
        *reason = "no bytes to decode";
        return std::nullopt;
    }
    const std::optional<PictureFormat> format = DetectPictureFormat(bytes);
    if (!format) {
        *reason = "the bytes are neither PNG nor JPEG (unknown signature)";
    }
    return format;
}

// Runs the PNG or the JPEG reader on `bytes`, as their signature says.
template <class Result>
std::optional<Result> ByFormat(std::span<const std::uint8_t> bytes, std::string* error,
                               const auto& png, const auto& jpeg) {
    // Callers may pass a null `error`, but the readers write through their pointer unchecked, so a
    // local string takes the text and is dropped on return.
    std::string ownError;
    std::string* reason = error != nullptr ? error : &ownError;
    const std::optional<PictureFormat> format = FormatToDecode(bytes, reason);
    if (!format) {
        return std::nullopt;
    }
    return *format == PictureFormat::Png ? png(reason) : jpeg(reason);
}

std::optional<Picture> Decode(std::span<const std::uint8_t> bytes, const PictureSize* bound,
                              std::string* error) {
    // A null `bound` asks for the full size. The lambdas capture by reference, which holds because
    // ByFormat runs the chosen one before it returns.
    return ByFormat<Picture>(
        bytes, error, [&](std::string* reason) { return detail::DecodePng(bytes, bound, reason); },
        [&](std::string* reason) { return detail::DecodeJpeg(bytes, bound, reason); });
}

}  // namespace

std::optional<Picture> DecodePicture(std::span<const std::uint8_t> bytes, std::string* error) {
    return Decode(bytes, nullptr, error);
}

std::optional<Picture> DecodePictureWithin(std::span<const std::uint8_t> bytes, PictureSize bound,
                                           std::string* error) {
    return Decode(bytes, &bound, error);
}

std::optional<PictureSize> ReadPictureSize(std::span<const std::uint8_t> bytes,
                                           std::string* error) {
    return ByFormat<PictureSize>(
        bytes, error, [&](std::string* reason) { return detail::ReadPngSize(bytes, reason); },
        [&](std::string* reason) { return detail::ReadJpegSize(bytes, reason); });
}

namespace {

// A picture of the size `bytes` declare, pixels to come; nullopt with the reason when that size
// does not read, is not allowed or is beyond `bound`.
std::optional<Picture> StreamedOfSize(std::span<const std::uint8_t> bytes, PictureSize bound,
                                      std::string* error) {
    std::string ownError;
    std::string* reason = error != nullptr ? error : &ownError;
    const std::optional<PictureSize> size = ReadPictureSize(bytes, reason);
    // A negative side turns into a huge number in the cast (-1 becomes 4294967295) and is refused
    // as too large, while a zero side is refused as empty.
    if (!size || !detail::AllowedPictureSize("picture", static_cast<std::uint32_t>(size->width),
                                             static_cast<std::uint32_t>(size->height), reason)) {
        return std::nullopt;
    }
    // Both sides must fit, and nothing is scaled here: 3000x100 is refused for a bound of
    // 2048x2048 even though its area is far smaller.
    if (!size->Fits(bound)) {
        *reason = detail::BeyondBound("picture", *size, bound);
        return std::nullopt;
    }
    // With no pixels the picture is not Valid(), but its nonzero size together with the stream set
    // below makes it Drawable().
    Picture picture(size->width, size->height, {});
    picture.stream = std::make_shared<PictureStream>();
    return picture;
}

}  // namespace

std::optional<Picture> StreamedPicture(std::vector<std::uint8_t> bytes, PictureSize bound,
                                       std::string* error) {
    std::optional<Picture> picture = StreamedOfSize(bytes, bound, error);
    if (picture) {
        // The bytes move only after the header was read from them. The picture took just the size,
        // so nothing in it points into the old vector.
        picture->stream->encoded = std::move(bytes);
    }
    return picture;
}

std::optional<Picture> StreamedPictureFile(std::string path, std::span<const std::uint8_t> bytes,
                                           PictureSize bound, std::string* error) {
    std::optional<Picture> picture = StreamedOfSize(bytes, bound, error);
    if (picture) {
        // `encoded` stays empty, which is what tells PictureDecoder to read the file instead.
        picture->stream->file = std::move(path);
    }
    return picture;
}

namespace detail {

// The limit itself is allowed: 8192x8192 is exactly 67108864 pixels and passes, 8193x8192 does
// not. Sides within the limit are at most 2^26, so their product is at most 2^52 and fits 64 bits.
bool AllowedPictureSize(std::string_view format, std::uint64_t width, std::uint64_t height,
                        std::string* error) {
    if (width == 0 || height == 0) {
        *error = "the " + std::string(format) + " declares an empty size";
        return false;
    }
    // The sides are checked first so that the product cannot overflow.
    if (width > kMaxPicturePixels || height > kMaxPicturePixels ||
        width * height > kMaxPicturePixels) {
        *error = "the " + std::string(format) + " declares " + std::to_string(width) + "x" +
                 std::to_string(height) + " pixels, more than the " +
                 std::to_string(kMaxPicturePixels) + " allowed";
        return false;
    }
    return true;
}

std::string BeyondBound(std::string_view format, PictureSize size, PictureSize bound) {
    return "the " + std::string(format) + " declares " + std::to_string(size.width) + "x" +
           std::to_string(size.height) + " pixels, which cannot be brought within the " +
           std::to_string(bound.width) + "x" + std::to_string(bound.height) + " allowed here";
}

}  // namespace detail
}  // namespace engine
