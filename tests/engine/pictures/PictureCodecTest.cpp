#include "engine/pictures/PictureCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "RawPng.h"
#include "engine/pictures/Picture.h"

using engine::DecodePicture;
using engine::EncodeJpeg;
using engine::EncodePng;
using engine::Picture;
using engine::PictureFormat;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every channel varies, alpha included, so a swapped channel or a flipped row shows.
Picture Pattern(int width, int height) {
    Bytes rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgba.push_back(static_cast<std::uint8_t>(x * 37 + y));
            rgba.push_back(static_cast<std::uint8_t>(y * 53 + 7));
            rgba.push_back(static_cast<std::uint8_t>((x * y) % 251));
            rgba.push_back(static_cast<std::uint8_t>(255 - (x + 3 * y) % 256));
        }
    }
    return Picture(width, height, std::move(rgba));
}

// Smooth and opaque: what a photo of a meal looks like to a JPEG encoder.
Picture Gradient(int width, int height) {
    Bytes rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgba.push_back(static_cast<std::uint8_t>(x * 255 / (width - 1)));
            rgba.push_back(static_cast<std::uint8_t>(y * 255 / (height - 1)));
            rgba.push_back(static_cast<std::uint8_t>(128 + (x - y) / 4));
            rgba.push_back(255);
        }
    }
    return Picture(width, height, std::move(rgba));
}

void ExpectWholePictureSprite(const Picture& picture) {
    EXPECT_EQ(picture.rect.x, 0.0f);
    EXPECT_EQ(picture.rect.y, 0.0f);
    EXPECT_EQ(picture.rect.width, static_cast<float>(picture.width));
    EXPECT_EQ(picture.rect.height, static_cast<float>(picture.height));
    EXPECT_EQ(picture.pivot.x, 0.5f);
    EXPECT_EQ(picture.pivot.y, 0.5f);
    EXPECT_EQ(picture.pixelsPerUnit, 100.0f);
}

// The luminance quantisation table (id 0) of a baseline JPEG, in file order.
std::optional<std::vector<int>> LuminanceTable(const Bytes& jpeg) {
    std::size_t at = 2;  // after the start-of-image marker
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xff) {
        const std::uint8_t marker = jpeg[at + 1];
        const std::size_t length = static_cast<std::size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
        if (marker == 0xda) {
            break;  // start of scan: no tables after this
        }
        if (marker == 0xdb) {
            for (std::size_t table = at + 4; table + 65 <= at + 2 + length; table += 65) {
                if (jpeg[table] == 0x00) {  // 8-bit entries, table 0
                    return std::vector<int>(jpeg.begin() + static_cast<std::ptrdiff_t>(table + 1),
                                            jpeg.begin() + static_cast<std::ptrdiff_t>(table + 65));
                }
            }
        }
        at += 2 + length;
    }
    return std::nullopt;
}

// The standard luminance table of the JPEG standard's annex K, scaled as the IJG encoder scales
// it for `quality`; sorted, since the file stores it in zigzag order.
std::vector<int> ExpectedLuminanceTable(int quality) {
    constexpr std::array<int, 64> base = {
        16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
        14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
        18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
        49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    std::vector<int> table;
    for (const int entry : base) {
        table.push_back(std::clamp((entry * scale + 50) / 100, 1, 255));
    }
    std::sort(table.begin(), table.end());
    return table;
}

TEST(PictureCodecTest, PngRoundTripKeepsEveryPixelAndTheSizeOfOddShapes) {
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{3, 7}, std::pair{257, 2}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Picture original = Pattern(width, height);
        std::string error;
        const std::optional<Bytes> png = EncodePng(original, &error);
        ASSERT_TRUE(png.has_value()) << error;
        EXPECT_EQ(engine::DetectPictureFormat(*png), PictureFormat::Png);

        const std::optional<Picture> decoded = DecodePicture(*png, &error);
        ASSERT_TRUE(decoded.has_value()) << error;
        EXPECT_EQ(decoded->width, width);
        EXPECT_EQ(decoded->height, height);
        EXPECT_EQ(decoded->pixels, original.pixels);
        ExpectWholePictureSprite(*decoded);
    }
}

TEST(PictureCodecTest, DecodedRowsStartAtTheTopAndGreyAndRgbBecomeOpaqueRgba) {
    // Top row red then green; bottom row blue then white.
    const Bytes rgbFile = rawpng::Image(2, 2, {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}});
    std::string error;
    const std::optional<Picture> rgb = DecodePicture(rgbFile, &error);
    ASSERT_TRUE(rgb.has_value()) << error;
    EXPECT_EQ(rgb->pixels,
              (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));

    const Bytes greyFile = rawpng::Image(3, 0, {{10, 20, 30}});
    const std::optional<Picture> grey = DecodePicture(greyFile, &error);
    ASSERT_TRUE(grey.has_value()) << error;
    EXPECT_EQ(grey->width, 3);
    EXPECT_EQ(grey->height, 1);
    EXPECT_EQ(grey->pixels, (Bytes{10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255}));
}

TEST(PictureCodecTest, JpegRoundTripStaysCloseAndDropsAlpha) {
    const Picture original = Gradient(64, 48);
    std::string error;
    const std::optional<Bytes> jpeg = EncodeJpeg(original, 75, &error);
    ASSERT_TRUE(jpeg.has_value()) << error;
    EXPECT_EQ(engine::DetectPictureFormat(*jpeg), PictureFormat::Jpeg);

    const std::optional<Picture> decoded = DecodePicture(*jpeg, &error);
    ASSERT_TRUE(decoded.has_value()) << error;
    ASSERT_EQ(decoded->width, 64);
    ASSERT_EQ(decoded->height, 48);
    ExpectWholePictureSprite(*decoded);
    long totalDifference = 0;
    int largestDifference = 0;
    for (std::size_t i = 0; i < original.pixels.size(); ++i) {
        const int difference = std::abs(original.pixels[i] - decoded->pixels[i]);
        totalDifference += difference;
        largestDifference = std::max(largestDifference, difference);
    }
    EXPECT_LE(largestDifference, 16);
    EXPECT_LE(static_cast<double>(totalDifference) / original.pixels.size(), 2.0);
}

TEST(PictureCodecTest, JpegUsesTheQuantisationOfItsQualityAndDefaultsTo75) {
    const Picture picture = Gradient(32, 32);
    for (const int quality : {75, 95, 30}) {
        SCOPED_TRACE(quality);
        const std::optional<Bytes> jpeg = EncodeJpeg(picture, quality);
        ASSERT_TRUE(jpeg.has_value());
        std::optional<std::vector<int>> table = LuminanceTable(*jpeg);
        ASSERT_TRUE(table.has_value());
        std::sort(table->begin(), table->end());
        EXPECT_EQ(*table, ExpectedLuminanceTable(quality));
    }
    const std::optional<Bytes> byDefault = EncodeJpeg(picture);
    ASSERT_TRUE(byDefault.has_value());
    EXPECT_EQ(*byDefault, *EncodeJpeg(picture, 75));
}

TEST(PictureCodecTest, FormatComesFromTheSignatureOnly) {
    const Bytes png = *EncodePng(Pattern(2, 2));
    const Bytes jpeg = *EncodeJpeg(Gradient(8, 8));
    EXPECT_EQ(engine::DetectPictureFormat(png), PictureFormat::Png);
    EXPECT_EQ(engine::DetectPictureFormat(jpeg), PictureFormat::Jpeg);
    EXPECT_EQ(engine::DetectPictureFormat(Bytes{'G', 'I', 'F', '8', '9', 'a'}), std::nullopt);
    EXPECT_EQ(engine::DetectPictureFormat(Bytes(png.begin(), png.begin() + 7)), std::nullopt);
    EXPECT_EQ(engine::DetectPictureFormat(Bytes{}), std::nullopt);
}

Bytes Truncated(const Bytes& bytes, std::size_t keep) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
}

// Sets the size in a baseline JPEG's frame header.
Bytes WithJpegSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xff && jpeg[at + 1] == 0xc0) {
            jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<std::uint8_t>(height);
            jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no baseline frame header";
    return jpeg;
}

TEST(PictureCodecTest, BytesThatDoNotDecodeFailWithAReason) {
    const Bytes png = *EncodePng(Pattern(40, 30));
    const Bytes jpeg = *EncodeJpeg(Gradient(200, 150));
    std::mt19937 random(11);
    Bytes noise(4096);
    for (auto& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    Bytes pngSignatureThenNoise(png.begin(), png.begin() + 8);
    pngSignatureThenNoise.insert(pngSignatureThenNoise.end(), noise.begin(), noise.end());
    Bytes jpegSignatureThenNoise = {0xff, 0xd8, 0xff};
    jpegSignatureThenNoise.insert(jpegSignatureThenNoise.end(), noise.begin(), noise.end());
    Bytes pngWithDamagedData = png;
    pngWithDamagedData[pngWithDamagedData.size() - 20] ^= 0x5a;
    // 400 megapixels declared, a few bytes of data behind them.
    const Bytes giantPng = rawpng::File(20000, 20000, 6, Bytes(5, 0));
    const Bytes giantJpeg = WithJpegSize(jpeg, 65000, 65000);

    struct Case {
        std::string name;
        Bytes bytes;
        std::string reasonFragment;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "no bytes"},
        {"one byte", {0x89}, "neither PNG nor JPEG"},
        {"random", noise, "neither PNG nor JPEG"},
        {"PNG signature only", Truncated(png, 8), "PNG"},
        {"PNG cut in the header", Truncated(png, 20), "PNG"},
        {"PNG cut in the data", Truncated(png, png.size() / 2), "damaged PNG"},
        {"PNG cut in the last checksum", Truncated(png, png.size() - 14), "PNG"},
        {"PNG with damaged data", pngWithDamagedData, "PNG"},
        {"PNG signature then noise", pngSignatureThenNoise, "PNG"},
        {"PNG of zero width", rawpng::File(0, 4, 6, Bytes(5, 0)), "PNG"},
        {"JPEG start only", {0xff, 0xd8, 0xff}, "JPEG"},
        {"JPEG cut in the header", Truncated(jpeg, 100), "JPEG"},
        {"JPEG cut in the data", Truncated(jpeg, jpeg.size() - 100), "damaged JPEG"},
        {"JPEG signature then noise", jpegSignatureThenNoise, "JPEG"},
        {"giant PNG", giantPng, "more than the 67108864 allowed"},
        {"giant JPEG", giantJpeg, "more than the 67108864 allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(DecodePicture(c.bytes, &error), std::nullopt);
        EXPECT_NE(error.find(c.reasonFragment), std::string::npos) << error;
    }
    // The giant pictures are refused for their size alone: at a size the limit allows, the same
    // files fail only for their missing data.
    std::string error;
    EXPECT_EQ(DecodePicture(rawpng::File(2000, 2000, 6, Bytes(5, 0)), &error), std::nullopt);
    EXPECT_EQ(error.find("allowed"), std::string::npos) << error;
}

TEST(PictureCodecTest, PicturesThatCannotBeEncodedAreRefused) {
    Picture mismatched = Pattern(4, 4);
    mismatched.pixels.pop_back();
    const Picture good = Gradient(4, 4);
    struct Case {
        std::string name;
        const Picture& picture;
        int quality;
    };
    const Picture empty;
    for (const Case& c :
         {Case{"empty", empty, 75}, Case{"pixels short of the size", mismatched, 75},
          Case{"quality 0", good, 0}, Case{"quality 101", good, 101}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(EncodeJpeg(c.picture, c.quality, &error), std::nullopt);
        EXPECT_FALSE(error.empty());
        if (c.quality == 75) {
            EXPECT_EQ(EncodePng(c.picture, &error), std::nullopt);
            EXPECT_FALSE(error.empty());
        }
    }
    EXPECT_TRUE(EncodeJpeg(good, 1).has_value());
    EXPECT_TRUE(EncodeJpeg(good, 100).has_value());
}

}  // namespace
