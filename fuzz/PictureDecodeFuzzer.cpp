// The picture decoders (PNG and JPEG, chosen by signature) on any bytes; what decodes must be a
// whole picture that the encoders write back at the same size.
#include <string>

#include "engine/pictures/PictureCodec.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Re-encoding is for pictures small enough to keep the runs fast.
constexpr std::size_t kLargestReencoded = 64 * 64;

// Every pixel takes four bytes, so a picture 3 wide and 2 high must hold exactly 24 bytes. The
// limit and the sprite are checked against the same two sides.
void CheckWhole(const engine::Picture& picture) {
    fuzz::Check(picture.Valid(), "a decoded picture is valid");
    fuzz::Check(picture.pixels.size() == static_cast<std::size_t>(picture.width) *
                                             static_cast<std::size_t>(picture.height) * 4,
                "a decoded picture has width * height * 4 bytes");
    // One side is widened to 64 bits before the multiplication, so a product of two large sides
    // can't wrap round and slip under the limit.
    fuzz::Check(
        static_cast<std::uint64_t>(picture.width) * picture.height <= engine::kMaxPicturePixels,
        "a decoded picture is within the pixel limit");
    fuzz::Check(picture.rect.x == 0.0f && picture.rect.y == 0.0f &&
                    picture.rect.width == static_cast<float>(picture.width) &&
                    picture.rect.height == static_cast<float>(picture.height),
                "a decoded picture's sprite covers all of it");
}

// PNG is lossless, so its pixels are compared byte for byte. JPEG is lossy and has no alpha
// channel, so only width and height can be expected to come back.
void CheckReencoded(const engine::Picture& picture) {
    const auto png = engine::EncodePng(picture);
    fuzz::Check(png.has_value(), "a decoded picture encodes as PNG");
    const auto fromPng = engine::DecodePicture(*png);
    fuzz::Check(fromPng && fromPng->width == picture.width && fromPng->height == picture.height &&
                    fromPng->pixels == picture.pixels,
                "PNG keeps every pixel");
    const auto jpeg = engine::EncodeJpeg(picture);
    fuzz::Check(jpeg.has_value(), "a decoded picture encodes as JPEG");
    const auto fromJpeg = engine::DecodePicture(*jpeg);
    fuzz::Check(fromJpeg && fromJpeg->width == picture.width && fromJpeg->height == picture.height,
                "JPEG keeps the size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = fuzz::Bytes(data, size);
    std::string error;
    const std::optional<engine::Picture> picture = engine::DecodePicture(bytes, &error);
    // Both directions count: a picture together with an error text fails the check, and so does no
    // picture without one.
    fuzz::Check(picture.has_value() == error.empty(), "a decode fails exactly when it says why");
    if (!picture) {
        return 0;
    }
    fuzz::Check(engine::DetectPictureFormat(bytes).has_value(),
                "only bytes of a known format decode");
    CheckWhole(*picture);
    // Dividing by four turns bytes into pixels. The limit is on the count and not on the sides:
    // 4096 pixels pass as 64 by 64 or as a strip of 4096 by 1.
    if (picture->pixels.size() / 4 <= kLargestReencoded) {
        CheckReencoded(*picture);
    }
    return 0;
}
