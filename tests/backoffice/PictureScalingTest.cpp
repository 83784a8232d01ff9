/*
 * Checks how a stored picture becomes the one sent out: the requested side is parsed, the size is
 * fitted into a box, the pixels are averaged down, and the result is encoded as PNG or JPEG. The
 * arithmetic is tested step by step on pictures of a few pixels, whose results can be worked out
 * by hand. RenderImage is then tested as a whole by decoding its reply again.
 */
#include <gtest/gtest.h>

#include "backoffice/Images.h"
#include "backoffice/support/TestPictures.h"
#include "engine/pictures/PictureCodec.h"

namespace {

using backoffice::FitInside;
using backoffice::PictureSize;
using backofficetest::SolidPicture;

// Pixels are four bytes each, row after row without padding. In a picture 20 wide, the pixel (10,
// 5) starts at byte (5 * 20 + 10) * 4 = 440. The coordinates must lie inside the picture, as
// nothing checks them.
const std::uint8_t* PixelAt(const engine::Picture& picture, int x, int y) {
    return picture.pixels.data() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
}

TEST(PictureScaling, FitsInsideTheBoxKeepingTheAspectAndNeverEnlarges) {
    // The tighter side sets the scale: 72x36 in 600x10 is limited by its height, so the width
    // becomes 72 * 10 / 36 = 20. Results are rounded, as with 601x300, where 299.5 becomes 300. A
    // side never falls below 1: 4000x1 in 100x100 would otherwise have a height of 0.025.
    const struct {
        PictureSize picture, box, expected;
    } cases[] = {
        {{618, 618}, {600, 600}, {600, 600}},  {{1000, 500}, {600, 600}, {600, 300}},
        {{500, 1000}, {600, 600}, {300, 600}}, {{1000, 500}, {100, 600}, {100, 50}},
        {{72, 72}, {600, 600}, {72, 72}},      {{72, 36}, {600, 10}, {20, 10}},
        {{4000, 1}, {100, 100}, {100, 1}},     {{3, 2}, {1, 1}, {1, 1}},
        {{601, 300}, {600, 600}, {600, 300}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitInside(c.picture, c.box), c.expected)
            << c.picture.width << "x" << c.picture.height << " in " << c.box.width << "x"
            << c.box.height;
    }
}

TEST(PictureScaling, AveragesTheAreaUnderEachPixel) {
    // Left half red, right half blue, 4x2 -> 2x1 keeps the halves; -> 1x1 mixes them.
    engine::Picture picture = SolidPicture(4, 2, 255, 0, 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 2; x < 4; ++x) {
            std::uint8_t* p = picture.pixels.data() + (y * 4 + x) * 4;
            p[0] = 0;
            p[2] = 255;
        }
    }
    const engine::Picture halves = backoffice::Resample(picture, {2, 1});
    ASSERT_EQ(halves.width, 2);
    ASSERT_EQ(halves.height, 1);
    // Each target pixel covers a 2x2 block of a single colour, so nothing may bleed across the
    // middle.
    EXPECT_EQ(std::vector<std::uint8_t>(halves.pixels.begin(), halves.pixels.end()),
              (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    const engine::Picture mixed = backoffice::Resample(picture, {1, 1});
    // Half of the area is red and half blue, so both channels average 127.5 and round up to 128.
    EXPECT_EQ(mixed.pixels, (std::vector<std::uint8_t>{128, 0, 128, 255}));

    // 3 -> 2 splits the middle pixel between both.
    engine::Picture row = SolidPicture(3, 1, 0, 0, 0);
    row.pixels[4] = 255;  // middle pixel red
    const engine::Picture split = backoffice::Resample(row, {2, 1});
    // Each target pixel covers one and a half source pixels, half of one being the red middle: 255
    // * 0.5 / 1.5 = 85.
    EXPECT_EQ(split.pixels[0], 85);
    EXPECT_EQ(split.pixels[4], 85);
}

TEST(PictureScaling, TransparentPixelsDoNotDarkenTheEdges) {
    engine::Picture picture = SolidPicture(2, 1, 0, 0, 0, 0);  // transparent black
    picture.pixels[4] = 255;                                   // opaque red on the right
    picture.pixels[7] = 255;
    const engine::Picture one = backoffice::Resample(picture, {1, 1});
    // Colours are weighted by their alpha, so the transparent black adds nothing and red stays
    // 255. A plain average would give a dark 128. Alpha itself averages 127.5 and rounds to 128.
    EXPECT_EQ(one.pixels, (std::vector<std::uint8_t>{255, 0, 0, 128}));

    const engine::Picture flat = backoffice::FlattenOnWhite(one);
    // Green and blue are 0 at alpha 128, so white shows through with the remaining 255 - 128 =
    // 127. Red is 255 in both layers and stays so.
    EXPECT_EQ(flat.pixels, (std::vector<std::uint8_t>{255, 127, 127, 255}));
}

TEST(PictureScaling, RequestedSidesAreWholeNumbersWithinLimits) {
    // The whole text must be digits and the value lie from 1 to 4096. Leading zeros are accepted,
    // while signs, spaces, fractions and units are not. The last value does not fit in an int and
    // must be refused rather than wrap round to something plausible.
    for (const auto& [text, expected] :
         std::vector<std::pair<std::string, std::optional<int>>>{{"600", 600},
                                                                 {"1", 1},
                                                                 {"4096", 4096},
                                                                 {"0600", 600},
                                                                 {"0", std::nullopt},
                                                                 {"4097", std::nullopt},
                                                                 {"", std::nullopt},
                                                                 {"-1", std::nullopt},
                                                                 {"60.5", std::nullopt},
                                                                 {" 600", std::nullopt},
                                                                 {"600px", std::nullopt},
                                                                 {"99999999999", std::nullopt}}) {
        EXPECT_EQ(backoffice::ParseRequestedSide(text), expected) << '"' << text << '"';
    }
}

TEST(Images, EncodesByTheExactNameEndingAndScales) {
    const std::vector<std::uint8_t> stored = *engine::EncodePng(SolidPicture(60, 30, 10, 200, 30));
    // Only a final, lower-case ".png" selects PNG. Other names, including one with no ending at
    // all, give JPEG.
    const struct {
        const char* name;
        engine::PictureFormat format;
        const char* contentType;
    } cases[] = {
        {"meal.png", engine::PictureFormat::Png, "image/png"},
        {"meal.jpg", engine::PictureFormat::Jpeg, "image/jpeg"},
        {"meal.PNG", engine::PictureFormat::Jpeg, "image/jpeg"},
        {"meal.png.jpeg", engine::PictureFormat::Jpeg, "image/jpeg"},
        {"meal", engine::PictureFormat::Jpeg, "image/jpeg"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto reply = backoffice::RenderImage(stored, c.name, {20, 20}, error);
        ASSERT_TRUE(reply) << c.name << ": " << error;
        EXPECT_EQ(reply->contentType, c.contentType) << c.name;
        // The format is read from the bytes themselves, so a correct content type on a wrongly
        // encoded body would still fail.
        EXPECT_EQ(engine::DetectPictureFormat(reply->body), c.format) << c.name;
        const auto decoded = engine::DecodePicture(reply->body);
        ASSERT_TRUE(decoded) << c.name;
        // 60x30 fitted into 20x20 is limited by its width, which gives 20x10.
        EXPECT_EQ(decoded->width, 20);
        EXPECT_EQ(decoded->height, 10);
        const std::uint8_t* centre = PixelAt(*decoded, 10, 5);
        // JPEG is lossy, so green may stray a little from the 200 that was drawn.
        EXPECT_NEAR(centre[1], 200, 8) << c.name;
    }
}

TEST(Images, JpegOfATransparentPictureIsWhiteNotBlack) {
    // The picture is fully transparent with black underneath. JPEG has no alpha, so without
    // flattening onto white first that black would become visible.
    const std::vector<std::uint8_t> stored = *engine::EncodePng(SolidPicture(8, 8, 0, 0, 0, 0));
    std::string error;
    const auto reply = backoffice::RenderImage(stored, "clear.jpg", {8, 8}, error);
    ASSERT_TRUE(reply) << error;
    const auto decoded = engine::DecodePicture(reply->body);
    ASSERT_TRUE(decoded);
    EXPECT_GT(PixelAt(*decoded, 4, 4)[0], 245);
}

TEST(Images, StoredBytesThatDoNotDecodeGiveAReason) {
    std::string error;
    EXPECT_FALSE(
        backoffice::RenderImage(std::vector<std::uint8_t>{1, 2, 3}, "x.png", {8, 8}, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
