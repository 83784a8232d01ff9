// PNG through libpng's simplified API: it keeps libpng's error longjmp inside the library, so a
// damaged file comes back as a failed call instead of unwinding through our frames.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/pictures/PictureCodec.h"
#include "engine/pictures/detail/Decoders.h"

namespace engine {
namespace {

// Frees what libpng holds even when we leave early; freeing twice is harmless.
class PngImage {
public:
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    std::string Message() const { return image.message; }

    png_image image{};
};

// Reads the header into `png`; false with the reason when it does not read.
bool BeginRead(PngImage& png, std::span<const std::uint8_t> bytes, std::string* error) {
    if (png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()) == 0) {
        *error = "unreadable PNG: " + png.Message();
        return false;
    }
    return true;
}

// The smallest whole factor that brings `size` within `bound` on both sides.
std::int64_t Reduction(PictureSize size, PictureSize bound) {
    const auto factor = [](std::int64_t side, std::int64_t limit) {
        return limit <= 0 ? std::numeric_limits<std::int64_t>::max() : (side + limit - 1) / limit;
    };
    return std::max(factor(size.width, bound.width), factor(size.height, bound.height));
}

}  // namespace

namespace detail {

std::optional<PictureSize> ReadPngSize(std::span<const std::uint8_t> bytes, std::string* error) {
    PngImage png;
    if (!BeginRead(png, bytes, error)) {
        return std::nullopt;
    }
    return PictureSize{static_cast<int>(png.image.width), static_cast<int>(png.image.height)};
}

std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes, const PictureSize* bound,
                                 std::string* error) {
    PngImage png;
    if (!BeginRead(png, bytes, error) ||
        !AllowedPictureSize("PNG", png.image.width, png.image.height, error)) {
        return std::nullopt;
    }
    const PictureSize size{static_cast<int>(png.image.width), static_cast<int>(png.image.height)};
    if (bound != nullptr && !size.Fits(*bound)) {
        const std::int64_t reduction = Reduction(size, *bound);
        if (reduction > kMaxPngReduction) {
            *error = BeyondBound("PNG", size, *bound);
            return std::nullopt;
        }
        return DecodePngReduced(bytes, static_cast<int>(reduction), error);
    }
    png.image.format = PNG_FORMAT_RGBA;
    const int width = static_cast<int>(png.image.width);
    const int height = static_cast<int>(png.image.height);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Stride 0 means packed rows, top row first.
    if (png_image_finish_read(&png.image, nullptr, pixels.data(), 0, nullptr) == 0) {
        *error = "damaged PNG: " + png.Message();
        return std::nullopt;
    }
    return Picture(width, height, std::move(pixels));
}

}  // namespace detail

std::optional<std::vector<std::uint8_t>> EncodePng(const Picture& picture, std::string* error) {
    std::string ownError;
    std::string* reason = error != nullptr ? error : &ownError;
    reason->clear();
    if (!picture.Valid()) {
        *reason = "cannot encode an empty picture or one whose pixels do not match its size";
        return std::nullopt;
    }
    PngImage png;
    png.image.width = static_cast<png_uint_32>(picture.width);
    png.image.height = static_cast<png_uint_32>(picture.height);
    png.image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (png_image_write_get_memory_size(png.image, size, 0, picture.pixels.data(), 0, nullptr) ==
        0) {
        *reason = "PNG encoding failed: " + png.Message();
        return std::nullopt;
    }
    std::vector<std::uint8_t> encoded(size);
    if (png_image_write_to_memory(&png.image, encoded.data(), &size, 0, picture.pixels.data(), 0,
                                  nullptr) == 0) {
        *reason = "PNG encoding failed: " + png.Message();
        return std::nullopt;
    }
    encoded.resize(size);
    return encoded;
}

}  // namespace engine
