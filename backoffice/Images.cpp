/*
 * Checks the parameters of a picture request and turns stored bytes into the reply by decoding,
 * scaling to the asked box and encoding again. A step that fails gives nullopt.
 */
#include "backoffice/Images.h"

#include <charconv>

#include "engine/pictures/PictureCodec.h"

namespace backoffice {

std::optional<int> ParseRequestedSide(std::string_view text) {
    // Digits only, so signs and blanks fail; at most four, so from_chars() cannot overflow and its
    // result needs no check. "0800" gives 800.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != text.npos) {
        return std::nullopt;
    }
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < 1 || value > kMaxRequestedSide) {
        return std::nullopt;
    }
    return value;
}

std::optional<PictureQuery> ReadPictureQuery(const HttpRequest& request) {
    const std::optional<std::string> fileName = request.Query("fileName");
    // A missing parameter becomes an empty text, which ParseRequestedSide() refuses.
    const std::optional<int> width = ParseRequestedSide(request.Query("width").value_or(""));
    const std::optional<int> height = ParseRequestedSide(request.Query("height").value_or(""));
    if (!fileName || fileName->empty() || !width || !height) {
        return std::nullopt;
    }
    return PictureQuery{*fileName, {*width, *height}};
}

std::optional<ImageReply> RenderImage(std::span<const std::uint8_t> bytes,
                                      std::string_view fileName, PictureSize box,
                                      std::string& error) {
    const std::optional<engine::Picture> stored = engine::DecodePicture(bytes, &error);
    if (!stored) {
        return std::nullopt;
    }
    const PictureSize original{stored->width, stored->height};
    const PictureSize size = FitInside(original, box);
    const engine::Picture scaled = Resample(*stored, size);
    const bool png = fileName.ends_with(".png");
    // JPEG has no transparency, so that branch is flattened first. The ending is case-sensitive:
    // "a.PNG" gives a JPEG.
    const std::optional<std::vector<std::uint8_t>> encoded =
        png ? engine::EncodePng(scaled, &error)
            : engine::EncodeJpeg(FlattenOnWhite(scaled), engine::kDefaultJpegQuality, &error);
    if (!encoded) {
        return std::nullopt;
    }
    return ImageReply{png ? "image/png" : "image/jpeg", *encoded, original, size};
}

}  // namespace backoffice
