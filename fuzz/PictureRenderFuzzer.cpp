// The back office's picture rendering: a stored picture scaled into the box a request asks for
// and encoded as the name's format. The input is the box (two 16-bit sides), a byte whose
// lowest bit picks PNG, then the stored bytes.
#include <algorithm>
#include <array>
#include <string>

#include "backoffice/Images.h"
#include "backoffice/MenuImport.h"
#include "engine/pictures/PictureCodec.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr std::size_t kHeaderBytes = 5;

int Side(const std::uint8_t* bytes) {
    return 1 + (bytes[0] << 8 | bytes[1]) % backoffice::kMaxRequestedSide;
}

// The lowest and highest value of each channel, alpha last.
struct ChannelRange {
    std::array<int, 4> low{255, 255, 255, 255};
    std::array<int, 4> high{0, 0, 0, 0};

    explicit ChannelRange(const engine::Picture& picture) {
        for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
            // A transparent pixel's colour has no weight in a resampled one.
            const int channels = picture.pixels[i + 3] == 0 ? 1 : 4;
            for (int c = 4 - channels; c < 4; ++c) {
                low[c] = std::min<int>(low[c], picture.pixels[i + c]);
                high[c] = std::max<int>(high[c], picture.pixels[i + c]);
            }
        }
    }
};

// Averaging makes no value outside the range of the values averaged.
void CheckWithinRange(const engine::Picture& scaled, const engine::Picture& stored) {
    const ChannelRange range(stored);
    for (std::size_t i = 0; i < scaled.pixels.size(); i += 4) {
        const int channels = scaled.pixels[i + 3] == 0 ? 1 : 4;
        for (int c = 4 - channels; c < 4; ++c) {
            fuzz::Check(
                scaled.pixels[i + c] >= range.low[c] && scaled.pixels[i + c] <= range.high[c],
                "a scaled pixel stays within the stored picture's values");
        }
    }
}

void CheckReply(const backoffice::ImageReply& reply, bool png, const engine::Picture& stored,
                backoffice::PictureSize box) {
    fuzz::Check(reply.contentType == (png ? "image/png" : "image/jpeg"),
                "the reply's type follows the name");
    const std::optional<engine::PictureFormat> format = engine::DetectPictureFormat(reply.body);
    fuzz::Check(format == (png ? engine::PictureFormat::Png : engine::PictureFormat::Jpeg),
                "the reply is in the format of its type");
    const std::optional<engine::Picture> scaled = engine::DecodePicture(reply.body);
    fuzz::Check(scaled.has_value(), "the reply decodes");
    const backoffice::PictureSize size{scaled->width, scaled->height};
    fuzz::Check(size == backoffice::FitInside({stored.width, stored.height}, box),
                "the reply has the fitted size");
    fuzz::Check(size.width <= std::min(box.width, stored.width) &&
                    size.height <= std::min(box.height, stored.height),
                "the reply fits the box and is never enlarged");
    if (png) {
        CheckWithinRange(*scaled, stored);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeaderBytes) {
        return 0;
    }
    const backoffice::PictureSize box{Side(data), Side(data + 2)};
    const bool png = (data[4] & 1) != 0;
    const std::span<const std::uint8_t> bytes =
        fuzz::Bytes(data + kHeaderBytes, size - kHeaderBytes);
    const std::optional<engine::Picture> stored = engine::DecodePicture(bytes);
    // The store holds only pictures the import let in.
    if (stored && (stored->width > backoffice::kMaxStoredPictureSide ||
                   stored->height > backoffice::kMaxStoredPictureSide)) {
        return 0;
    }
    std::string error;
    const std::optional<backoffice::ImageReply> reply =
        backoffice::RenderImage(bytes, png ? "dish.png" : "dish.jpg", box, error);
    fuzz::Check(reply.has_value() == stored.has_value(),
                "a picture renders exactly when it decodes");
    fuzz::Check(reply.has_value() == error.empty(), "a rendering fails exactly when it says why");
    if (reply) {
        CheckReply(*reply, png, *stored, box);
    }
    return 0;
}
