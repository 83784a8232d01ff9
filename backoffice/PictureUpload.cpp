/*
 * Checks an uploaded picture and re-encodes it under a name built here. AcceptUpload goes from the
 * cheapest check to the dearest, size in bytes, format, declared dimensions, then decoding, and
 * the first failure ends it with a reason in `error`. Stem and HashPart then make the two halves
 * of the name.
 */
#include "backoffice/PictureUpload.h"

#include <sodium.h>

#include "engine/pictures/PictureCodec.h"

namespace backoffice {
namespace {

constexpr std::size_t kLongestStem = 40;
constexpr int kUploadJpegQuality = 90;

// "menu/My  Soup (1).jpg" loses its folder and extension, then each run of other characters
// becomes one dash, giving "My-Soup-1". With the hash and extension, a name has at most 40 + 1 +
// 16 + 4 = 61 characters.
std::string Stem(std::string_view given) {
    const std::size_t slash = given.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        given.remove_prefix(slash + 1);
    }
    const std::size_t dot = given.rfind('.');
    // A dot in first place starts the name and not an extension, so ".png" gives "png" and not an
    // empty stem.
    if (dot != std::string_view::npos && dot > 0) {
        given = given.substr(0, dot);
    }
    std::string stem;
    for (const char c : given) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (plain) {
            stem += c;
        } else if (!stem.empty() && stem.back() != '-') {
            stem += '-';
        }
        if (stem.size() == kLongestStem) {
            break;
        }
    }
    // Runs after the length cut too, which may have ended on a dash. A name with no usable
    // character ends up as "picture".
    while (!stem.empty() && stem.back() == '-') {
        stem.pop_back();
    }
    return stem.empty() ? "picture" : stem;
}

std::string HashPart(std::span<const std::uint8_t> bytes) {
    unsigned char hash[8];
    crypto_generichash(hash, sizeof hash, bytes.data(), bytes.size(), nullptr, 0);
    // Two hex digits a byte and the terminator: 17 characters for 8 bytes.
    char hex[2 * sizeof hash + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

UploadResult Refused(std::string why) {
    return {std::nullopt, std::move(why)};
}

}  // namespace

UploadResult AcceptUpload(std::string_view givenName, std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return Refused("the file is empty");
    }
    if (bytes.size() > kMaxUploadBytes) {
        return Refused("the file is larger than 8 MiB");
    }
    const std::optional<engine::PictureFormat> format = engine::DetectPictureFormat(bytes);
    std::string reason;
    const std::optional<engine::PictureSize> declared =
        format ? engine::ReadPictureSize(bytes, &reason) : std::nullopt;
    if (!declared) {
        return Refused("the file is not a PNG or JPEG picture");
    }
    // Decoding needs memory for every pixel, and a small file can declare a huge picture, so the
    // declared size is tested first.
    if (declared->width > kMaxUploadSide || declared->height > kMaxUploadSide) {
        return Refused("the picture is " + std::to_string(declared->width) + "x" +
                       std::to_string(declared->height) + " pixels; at most " +
                       std::to_string(kMaxUploadSide) + " a side is taken");
    }
    const std::optional<engine::Picture> picture = engine::DecodePicture(bytes, &reason);
    if (!picture) {
        return Refused("the picture does not read: " + reason);
    }
    const bool png = *format == engine::PictureFormat::Png;
    std::optional<std::vector<std::uint8_t>> encoded =
        png ? engine::EncodePng(*picture, &reason)
            : engine::EncodeJpeg(*picture, kUploadJpegQuality, &reason);
    if (!encoded) {
        return Refused("the picture cannot be stored: " + reason);
    }
    // The hash is taken of the encoded bytes that will be stored, and must be taken before they
    // are moved into the result below.
    std::string name = Stem(givenName) + "-" + HashPart(*encoded) + (png ? ".png" : ".jpg");
    return {
        AcceptedPicture{std::move(name), std::move(*encoded), {picture->width, picture->height}},
        {}};
}

}  // namespace backoffice
