/*
 * Checks what AcceptUpload makes of a file name and bytes sent by a user: either a picture with a
 * new name and freshly encoded bytes, or an error that says why not. The given name contributes no
 * more than a readable stem, while the content decides the format and the ending. Limits are tried
 * just above and, for the width, exactly at the edge.
 */
#include <gtest/gtest.h>

#include <string>

#include "backoffice/MenuDocument.h"
#include "backoffice/PictureUpload.h"
#include "backoffice/support/TestPictures.h"
#include "engine/pictures/PictureCodec.h"

namespace {

std::vector<std::uint8_t> Png(int width, int height) {
    return *engine::EncodePng(backofficetest::SolidPicture(width, height, 40, 90, 200));
}

TEST(PictureUpload, TheNameKeepsOnlyAPlainStemOfTheGivenOne) {
    // Folders are dropped for both kinds of slash, the last ending is removed, and spaces and
    // inner dots become dashes. When no usable character is left, the stem is "picture". Long
    // stems are cut at 40 characters.
    const struct {
        std::string given;
        std::string stem;
    } cases[] = {
        {"../../etc/passwd.png", "passwd"},
        {"C:\\photos\\Tea cup.PNG", "Tea-cup"},
        {"soup.tar.gz", "soup-tar"},
        {".hidden", "hidden"},
        {"folder/", "picture"},
        {"", "picture"},
        {"борщ.png", "picture"},
        {std::string(100, 'a') + ".png", std::string(40, 'a')},
    };
    for (const auto& c : cases) {
        const backoffice::UploadResult result = backoffice::AcceptUpload(c.given, Png(3, 2));
        ASSERT_TRUE(result.picture) << c.given << ": " << result.error;
        const std::string& name = result.picture->name;
        EXPECT_TRUE(backoffice::IsSafeImageName(name)) << name;
        EXPECT_TRUE(name.starts_with(c.stem + "-")) << c.given << " gave " << name;
        // The stem, a dash, 16 hex digits of the hash, ".png".
        EXPECT_EQ(name.size(), c.stem.size() + 1 + 16 + 4) << name;
        EXPECT_TRUE(name.ends_with(".png")) << name;
    }
}

TEST(PictureUpload, IsEncodedAgainInItsOwnFormatWithNothingAfterIt) {
    std::vector<std::uint8_t> png = Png(5, 4);
    const std::string trailer = "<script>alert(1)</script>";
    // Bytes after the end of a PNG do not stop it from decoding, so the upload is accepted.
    // Encoding the decoded pixels again is what leaves the trailer behind.
    png.insert(png.end(), trailer.begin(), trailer.end());
    const backoffice::UploadResult fromPng = backoffice::AcceptUpload("a.png", png);
    ASSERT_TRUE(fromPng.picture) << fromPng.error;
    const std::string stored(fromPng.picture->bytes.begin(), fromPng.picture->bytes.end());
    EXPECT_EQ(stored.find("script"), std::string::npos);
    EXPECT_EQ(fromPng.picture->size, (backoffice::PictureSize{5, 4}));

    const std::vector<std::uint8_t> jpeg =
        *engine::EncodeJpeg(backofficetest::SolidPicture(6, 6, 200, 100, 50));
    // The name claims PNG but the bytes are JPEG, and the stored ending follows the bytes.
    const backoffice::UploadResult fromJpeg = backoffice::AcceptUpload("photo.png", jpeg);
    ASSERT_TRUE(fromJpeg.picture) << fromJpeg.error;
    EXPECT_TRUE(fromJpeg.picture->name.ends_with(".jpg")) << fromJpeg.picture->name;
    EXPECT_EQ(engine::DetectPictureFormat(fromJpeg.picture->bytes), engine::PictureFormat::Jpeg);
}

TEST(PictureUpload, RefusesWhatIsNotAPictureOrIsTooLarge) {
    const std::string text = "GIF89a nothing here";
    // The bomb is refused with the size it declares: decoded at four bytes a pixel it would take
    // 40 GB. The large file is all zeros and so no picture either, yet the message is about its
    // size, which means that size is checked before format.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "empty"},
        {"text", {text.begin(), text.end()}, "not a PNG or JPEG"},
        {"wide", Png(backoffice::kMaxUploadSide + 1, 1), "at most 1200"},
        {"tall", Png(1, backoffice::kMaxUploadSide + 1), "at most 1200"},
        {"bomb", backofficetest::PngDeclaring(100000), "100000x100000 pixels"},
        {"large file", std::vector<std::uint8_t>(backoffice::kMaxUploadBytes + 1, 0), "8 MiB"},
    };
    for (const auto& c : cases) {
        const backoffice::UploadResult result = backoffice::AcceptUpload("x.png", c.bytes);
        EXPECT_FALSE(result.picture) << c.what;
        EXPECT_NE(result.error.find(c.says), std::string::npos) << c.what << ": " << result.error;
    }
    // A side of exactly the limit passes, so the limit is inclusive.
    EXPECT_TRUE(backoffice::AcceptUpload("x.png", Png(backoffice::kMaxUploadSide, 1)).picture);
}

}  // namespace
