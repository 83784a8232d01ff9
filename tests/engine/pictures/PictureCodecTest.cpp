/*
 * Checks the picture codec from outside: encoding, signature detection, whole and bounded
 * decoding, header-only size reading and streamed pictures. Inputs come from two directions:
 * Pattern and Gradient pass through the codec's own encoders, while rawpng builds PNG bytes
 * without it, so an error shared by encoder and decoder cannot cancel out. Helpers such as
 * WithJpegSize, Truncated and Interlaced then patch or cut those bytes to reach a particular
 * failure. Failures are judged by an empty optional and a fragment of the error text, so rewording
 * a codec message can break these tests.
 */
#include "engine/pictures/PictureCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "RawPng.h"
#include "engine/pictures/Picture.h"
#include "support/HeapCounter.h"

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
            // The casts keep the low eight bits, so values wrap instead of saturating: x = 7, y =
            // 0 gives 259, stored as 3. Pixel (1, 2) comes out as 39, 113, 2 with alpha 248.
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
            // Dividing by width - 1 makes the last column exactly 255, and it means both sides
            // must be at least 2; a one-pixel side would divide by zero.
            rgba.push_back(static_cast<std::uint8_t>(x * 255 / (width - 1)));
            rgba.push_back(static_cast<std::uint8_t>(y * 255 / (height - 1)));
            // Stays in byte range while x - y is at most 511. In the 64 x 48 picture whose pixels
            // are compared, blue runs only from 117 to 143.
            rgba.push_back(static_cast<std::uint8_t>(128 + (x - y) / 4));
            rgba.push_back(255);
        }
    }
    return Picture(width, height, std::move(rgba));
}

// Run on whole and reduced decodes alike, so the sprite rectangle has to follow the size that came
// out, not the size declared in the file. The pivot is a fraction of the picture, 0.5 being the
// middle.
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
    // Walks the segments one after another. Four bytes must remain because the marker and the
    // length are both read before anything else is checked.
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xff) {
        const std::uint8_t marker = jpeg[at + 1];
        // The big-endian length counts its own two bytes but not the two of the marker, which is
        // why the next segment begins at `at + 2 + length`.
        const std::size_t length = static_cast<std::size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
        if (marker == 0xda) {
            break;  // start of scan: no tables after this
        }
        if (marker == 0xdb) {
            // One segment may carry several tables, each one byte of precision and id followed by
            // 64 entries. A length of 67 holds exactly one table: at + 4 + 65 equals at + 2 + 67,
            // so the first pass runs and the second does not.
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
    // Integer arithmetic matters here, as the result must match the encoder's entry for entry:
    // quality 75 gives 50, 95 gives 10, and 30 takes the other branch, 5000 / 30 = 166.
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    std::vector<int> table;
    for (const int entry : base) {
        // Adding 50 rounds to the nearest whole percent. The first entry, 16, becomes 8 at quality
        // 75, 2 at 95 and 27 at 30. The lower clamp is for qualities such as 100, where the scale
        // is 0 and a quantiser of 0 could not be divided by.
        table.push_back(std::clamp((entry * scale + 50) / 100, 1, 255));
    }
    std::sort(table.begin(), table.end());
    return table;
}

// PNG is lossless, so the pixels must match byte for byte, alpha included. The shapes cover the
// smallest picture, odd sides, and a width of 257 that no longer fits in one byte.
TEST(PictureCodecTest, PngRoundTripKeepsEveryPixelAndTheSizeOfOddShapes) {
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{3, 7}, std::pair{257, 2}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Picture original = Pattern(width, height);
        std::string error;
        const std::optional<Bytes> png = EncodePng(original, &error);
        // An ASSERT, not an EXPECT, since the next lines dereference the optional.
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

// The files come from rawpng and not from EncodePng: if the codec flipped rows both when writing
// and when reading, a round trip would still match, but these hand-laid rows would not.
TEST(PictureCodecTest, DecodedRowsStartAtTheTopAndGreyAndRgbBecomeOpaqueRgba) {
    // Top row red then green; bottom row blue then white.
    const Bytes rgbFile = rawpng::Image(2, 2, {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}});
    std::string error;
    const std::optional<Picture> rgb = DecodePicture(rgbFile, &error);
    ASSERT_TRUE(rgb.has_value()) << error;
    EXPECT_EQ(rgb->pixels,
              (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));

    // One row of three grey samples. Each sample is expected in red, green and blue alike with
    // alpha 255, so 10 becomes 10, 10, 10, 255.
    const Bytes greyFile = rawpng::Image(3, 0, {{10, 20, 30}});
    const std::optional<Picture> grey = DecodePicture(greyFile, &error);
    ASSERT_TRUE(grey.has_value()) << error;
    EXPECT_EQ(grey->width, 3);
    EXPECT_EQ(grey->height, 1);
    EXPECT_EQ(grey->pixels, (Bytes{10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255}));
}

// JPEG is lossy, so closeness is tested in two ways: a cap of 16 on the worst byte catches local
// damage, and a cap of 2 on the mean catches a slight shift of the whole picture.
TEST(PictureCodecTest, JpegRoundTripStaysCloseAndDropsAlpha) {
    const Picture original = Gradient(64, 48);
    std::string error;
    const std::optional<Bytes> jpeg = EncodeJpeg(original, 75, &error);
    ASSERT_TRUE(jpeg.has_value()) << error;
    EXPECT_EQ(engine::DetectPictureFormat(*jpeg), PictureFormat::Jpeg);

    const std::optional<Picture> decoded = DecodePicture(*jpeg, &error);
    ASSERT_TRUE(decoded.has_value()) << error;
    // The sizes are asserted because the loop below indexes the decoded pixels with positions
    // taken from the original.
    ASSERT_EQ(decoded->width, 64);
    ASSERT_EQ(decoded->height, 48);
    ExpectWholePictureSprite(*decoded);
    long totalDifference = 0;
    int largestDifference = 0;
    for (std::size_t i = 0; i < original.pixels.size(); ++i) {
        // Both bytes are promoted to int before the subtraction, so the difference can go negative
        // and abs gives the true distance.
        const int difference = std::abs(original.pixels[i] - decoded->pixels[i]);
        totalDifference += difference;
        largestDifference = std::max(largestDifference, difference);
    }
    EXPECT_LE(largestDifference, 16);
    // The mean runs over all 64 * 48 * 4 = 12288 bytes, alpha included, so the summed difference
    // may reach 24576 at most.
    EXPECT_LE(static_cast<double>(totalDifference) / original.pixels.size(), 2.0);
}

TEST(PictureCodecTest, JpegUsesTheQuantisationOfItsQualityAndDefaultsTo75) {
    const Picture picture = Gradient(32, 32);
    // 75 and 95 use the upper branch of the scale formula and 30 the lower one, so a quality
    // passed on wrongly shows in the table.
    for (const int quality : {75, 95, 30}) {
        SCOPED_TRACE(quality);
        const std::optional<Bytes> jpeg = EncodeJpeg(picture, quality);
        ASSERT_TRUE(jpeg.has_value());
        std::optional<std::vector<int>> table = LuminanceTable(*jpeg);
        ASSERT_TRUE(table.has_value());
        // Sorting both sides removes the zigzag order from the comparison: the values are checked,
        // not their places.
        std::sort(table->begin(), table->end());
        EXPECT_EQ(*table, ExpectedLuminanceTable(quality));
    }
    const std::optional<Bytes> byDefault = EncodeJpeg(picture);
    ASSERT_TRUE(byDefault.has_value());
    // Compares whole files, which relies on the encoder giving identical bytes for identical
    // input.
    EXPECT_EQ(*byDefault, *EncodeJpeg(picture, 75));
}

TEST(PictureCodecTest, FormatComesFromTheSignatureOnly) {
    const Bytes png = *EncodePng(Pattern(2, 2));
    const Bytes jpeg = *EncodeJpeg(Gradient(8, 8));
    EXPECT_EQ(engine::DetectPictureFormat(png), PictureFormat::Png);
    EXPECT_EQ(engine::DetectPictureFormat(jpeg), PictureFormat::Jpeg);
    EXPECT_EQ(engine::DetectPictureFormat(Bytes{'G', 'I', 'F', '8', '9', 'a'}), std::nullopt);
    // Seven of the eight signature bytes are not enough: a partial match has to count as no
    // format, without reading past the end.
    EXPECT_EQ(engine::DetectPictureFormat(Bytes(png.begin(), png.begin() + 7)), std::nullopt);
    EXPECT_EQ(engine::DetectPictureFormat(Bytes{}), std::nullopt);
}

// `keep` must not exceed the size of the input, as the end iterator is computed without a check.
Bytes Truncated(const Bytes& bytes, std::size_t keep) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
}

// Sets the size in a baseline JPEG's frame header.
Bytes WithJpegSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
    // Looks for the frame header marker ff c0. After it come two length bytes and one of
    // precision, so the height starts at offset 5 and the width at 7, both big-endian; 65000 is
    // written as fd e8. The bound keeps offset 8 inside the file.
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xff && jpeg[at + 1] == 0xc0) {
            jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<std::uint8_t>(height);
            jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    // Records a failure without throwing, so a caller whose JPEG has no such header fails with
    // this reason even if its own expectations happen to hold.
    ADD_FAILURE() << "no baseline frame header";
    return jpeg;
}

TEST(PictureCodecTest, BytesThatDoNotDecodeFailWithAReason) {
    const Bytes png = *EncodePng(Pattern(40, 30));
    const Bytes jpeg = *EncodeJpeg(Gradient(200, 150));
    // A fixed seed makes the noise the same on every run, so a failing case can be repeated.
    std::mt19937 random(11);
    Bytes noise(4096);
    for (auto& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    // The eight real signature bytes get the noise past format detection, so the refusal has to
    // come from the PNG decoder itself.
    Bytes pngSignatureThenNoise(png.begin(), png.begin() + 8);
    pngSignatureThenNoise.insert(pngSignatureThenNoise.end(), noise.begin(), noise.end());
    Bytes jpegSignatureThenNoise = {0xff, 0xd8, 0xff};
    jpegSignatureThenNoise.insert(jpegSignatureThenNoise.end(), noise.begin(), noise.end());
    Bytes pngWithDamagedData = png;
    // The file ends with the 12-byte IEND chunk, preceded by a 4-byte checksum, so 20 from the end
    // lands in the last data bytes of the chunk before. XOR with a non-zero value is sure to
    // change the byte.
    pngWithDamagedData[pngWithDamagedData.size() - 20] ^= 0x5a;
    // 400 megapixels declared, a few bytes of data behind them.
    const Bytes giantPng = rawpng::File(20000, 20000, 6, Bytes(5, 0));
    // 65000 x 65000 is 4225000000 pixels, more than a signed 32-bit integer holds, so the size
    // check must count in a wider type to see that it is over the limit.
    const Bytes giantJpeg = WithJpegSize(jpeg, 65000, 65000);

    struct Case {
        std::string name;
        Bytes bytes;
        std::string reasonFragment;
    };
    // The fragments are as loose as the case allows: where the decoder may stop at more than one
    // point, only the format name is required. Cutting 14 bytes removes the whole IEND chunk and
    // half of the checksum before it.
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
        // A fresh string for each case, so a reason left by the previous one cannot satisfy the
        // check.
        std::string error;
        EXPECT_EQ(DecodePicture(c.bytes, &error), std::nullopt);
        EXPECT_NE(error.find(c.reasonFragment), std::string::npos) << error;
    }
    // The giant pictures are refused for their size alone: at a size the limit allows, the same
    // files fail only for their missing data.
    std::string error;
    // 2000 x 2000 is 4000000 pixels, well below 67108864, while a single row would need 8001 bytes
    // and only 5 are there.
    EXPECT_EQ(DecodePicture(rawpng::File(2000, 2000, 6, Bytes(5, 0)), &error), std::nullopt);
    EXPECT_EQ(error.find("allowed"), std::string::npos) << error;
}

// The colour of block (bx, by) of a picture made of equal blocks.
std::array<std::uint8_t, 4> BlockColour(int bx, int by) {
    // Block (2, 1) is 90, 70, 90, 255. Larger indices wrap, red at bx = 7 being 290 - 256 = 34,
    // but neighbouring blocks still differ, so an average taken across a block edge shows.
    return {static_cast<std::uint8_t>(bx * 40 + 10), static_cast<std::uint8_t>(by * 50 + 20),
            static_cast<std::uint8_t>((bx + by) * 30), 255};
}

// A PNG of `colourType` (2 RGB or 6 RGBA) made of `block` x `block` squares of one colour each;
// the squares at the right and bottom edges are cut when the size is not a multiple.
Bytes BlockPng(int width, int height, int block, int colourType) {
    std::vector<Bytes> rows;
    for (int y = 0; y < height; ++y) {
        Bytes& row = rows.emplace_back();
        for (int x = 0; x < width; ++x) {
            const auto colour = BlockColour(x / block, y / block);
            // For RGB the alpha byte is left out of the row; the decoder is expected to supply the
            // same 255.
            row.insert(row.end(), colour.begin(), colour.begin() + (colourType == 6 ? 4 : 3));
        }
    }
    return rawpng::Image(static_cast<std::uint32_t>(width), colourType, rows);
}

// Marks a PNG of rawpng's as interlaced, its header checksum made anew.
Bytes Interlaced(Bytes png) {
    // The signature takes 8 bytes and the chunk length 4, so the type IHDR starts at 12. The
    // interlace flag is the last of the 13 header bytes, at 12 + 4 + 12 = 28.
    constexpr std::size_t ihdrType = 12;
    constexpr std::size_t interlaceByte = ihdrType + 4 + 12;
    png[interlaceByte] = 1;
    // The checksum covers the type and the data, 17 bytes, and is stored right after them in
    // big-endian order. With the old one left in place, the file could be refused for its checksum
    // and not for being interlaced.
    const std::uint32_t crc = rawpng::Crc32(png.data() + ihdrType, 4 + 13, 0);
    for (int i = 0; i < 4; ++i) {
        png[ihdrType + 17 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    return png;
}

const engine::PictureSize kBound{120, 90};

// The expected reduction also serves as the block size of the generated picture. Each reduced
// pixel then averages squares of a single colour, and the result can be compared exactly, with no
// rounding allowance.
struct ReducedPngCase {
    const char* name;
    int width;
    int height;
    int colourType;
    int reduction;  // expected; 1 means decoded whole
};

TEST(PictureBoundTest, PngsBeyondTheBoundAreAveragedInBlocksDownToIt) {
    const ReducedPngCase cases[] = {
        {"within the bound", 120, 90, 6, 1},      {"one pixel too wide", 121, 50, 6, 2},
        {"twice the bound", 240, 180, 6, 2},      {"three times, cut edge blocks", 350, 100, 2, 3},
        {"four times the height", 60, 360, 6, 4},
    };
    for (const ReducedPngCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<Picture> decoded = engine::DecodePictureWithin(
            BlockPng(c.width, c.height, c.reduction, c.colourType), kBound, &error);
        ASSERT_TRUE(decoded.has_value()) << error;
        // Rounds up, since cut blocks at the right and bottom edges still give a pixel. For 350 x
        // 100 a reduction of 2 leaves 175 columns, too many for 120; 3 gives 117 x 34, the last
        // column averaging only two source pixels across.
        const int width = (c.width + c.reduction - 1) / c.reduction;
        const int height = (c.height + c.reduction - 1) / c.reduction;
        ASSERT_EQ(decoded->width, width);
        ASSERT_EQ(decoded->height, height);
        EXPECT_LE(width, kBound.width);
        EXPECT_LE(height, kBound.height);
        ExpectWholePictureSprite(*decoded);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // A position in the reduced picture is a block index in the source, so the same
                // function gives the expected colour.
                const auto colour = BlockColour(x, y);
                const auto* pixel = &decoded->pixels[(static_cast<std::size_t>(y) * width + x) * 4];
                // Mismatches are counted and reported once; an EXPECT per pixel could print up to
                // 10800 failures for one case.
                wrong += std::equal(colour.begin(), colour.end(), pixel) ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << width * height << " pixels";
    }
}

// Hidden colour must not bleed into the result. Alpha averages to (255 + 255 + 0 + 0) / 4 = 127.5,
// rounded to 128, while the colour is weighted by alpha and stays pure red. A plain average would
// mix in the blue and give a purple edge.
TEST(PictureBoundTest, ReducedPngsWeighColoursByAlpha) {
    // Each 2 x 2 block: two opaque red pixels beside two fully transparent blue ones.
    const Bytes clear = {0, 0, 255, 0};
    const Bytes red = {255, 0, 0, 255};
    std::vector<Bytes> rows;
    for (int y = 0; y < 200; ++y) {
        Bytes& row = rows.emplace_back();
        for (int x = 0; x < 200; ++x) {
            const Bytes& pixel = x % 2 == 0 ? red : clear;
            row.insert(row.end(), pixel.begin(), pixel.end());
        }
    }
    std::string error;
    const auto decoded = engine::DecodePictureWithin(rawpng::Image(200, 6, rows),
                                                     engine::PictureSize{100, 100}, &error);
    ASSERT_TRUE(decoded.has_value()) << error;
    ASSERT_EQ(decoded->width, 100);
    EXPECT_EQ(Bytes(decoded->pixels.begin(), decoded->pixels.begin() + 4), (Bytes{255, 0, 0, 128}));
}

// The sizes TurboJPEG can decode at below full size, in eighths.
engine::PictureSize LargestEighthWithin(engine::PictureSize size, engine::PictureSize bound) {
    // Counting down makes the first fit the largest. Adding 7 rounds up: 130 x 60 at seven eighths
    // is 114 x 53, which fits 120 x 90, while 500 x 300 needs one eighth, 63 x 38, because two
    // eighths is still 125 wide.
    for (int eighths = 7; eighths >= 1; --eighths) {
        const engine::PictureSize scaled{(size.width * eighths + 7) / 8,
                                         (size.height * eighths + 7) / 8};
        if (scaled.Fits(bound)) {
            return scaled;
        }
    }
    return {};
}

TEST(PictureBoundTest, JpegsBeyondTheBoundAreDecodedScaledDown) {
    for (const engine::PictureSize size :
         {engine::PictureSize{120, 90}, engine::PictureSize{240, 180}, engine::PictureSize{130, 60},
          engine::PictureSize{500, 300}, engine::PictureSize{960, 200}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const Bytes jpeg = *EncodeJpeg(Gradient(size.width, size.height));
        std::string error;
        const std::optional<Picture> decoded = engine::DecodePictureWithin(jpeg, kBound, &error);
        ASSERT_TRUE(decoded.has_value()) << error;
        // A picture already within the bound must keep its full size, as 120 x 90 does here; the
        // helper starts at seven eighths and would shrink it.
        const engine::PictureSize expected =
            size.Fits(kBound) ? size : LargestEighthWithin(size, kBound);
        EXPECT_EQ((engine::PictureSize{decoded->width, decoded->height}), expected);
        EXPECT_EQ(decoded->pixels.size(),
                  static_cast<std::size_t>(expected.width) * expected.height * 4);
        ExpectWholePictureSprite(*decoded);
    }
}

TEST(PictureBoundTest, PicturesThatCannotBeBroughtWithinAreRefusedFromTheirHeader) {
    const Bytes jpeg = *EncodeJpeg(Gradient(200, 150));
    struct Case {
        std::string name;
        Bytes bytes;
        std::string reasonFragment;
    };
    // Declared sizes with hardly any data behind them: only the header can refuse them.
    const std::vector<Case> cases = {
        {"PNG five times the bound", rawpng::File(600, 100, 6, Bytes(5, 0)),
         "cannot be brought within the 120x90"},
        {"the 186 KB PNG of 8000 x 8000", rawpng::File(8000, 8000, 6, Bytes(5, 0)),
         "declares 8000x8000 pixels, which cannot be brought within"},
        {"JPEG beyond an eighth of it", WithJpegSize(jpeg, 970, 100), "cannot be brought within"},
        {"interlaced PNG beyond the bound", Interlaced(BlockPng(240, 180, 2, 6)), "interlaced"},
        {"PNG whose rows end early", rawpng::File(240, 180, 6, Bytes(2000, 0)), "damaged PNG"},
    };
    // Four was the largest PNG reduction accepted above; 600 wide would need five. A JPEG 970 wide
    // is still 122 at one eighth. 8000 x 8000 is within the overall pixel limit, so there it is
    // the bound that refuses. The interlaced picture would fit at half size, so only its flag is
    // at issue. The last case passes the header check, but its 2000 bytes hold just two full rows
    // of 961.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(engine::DecodePictureWithin(c.bytes, kBound, &error), std::nullopt);
        EXPECT_NE(error.find(c.reasonFragment), std::string::npos) << error;
    }
}

// The whole picture's pixels are never held: only a row and the reduced picture are.
TEST(PictureBoundTest, AReducedDecodeNeverAllocatesTheWholePicture) {
    // Both inputs come down to exactly 120 x 90, the PNG by blocks of 4 and the JPEG at one
    // eighth, so one expected size serves both.
    const Bytes png = BlockPng(480, 360, 4, 6);
    const Bytes jpeg = *EncodeJpeg(Gradient(960, 720));
    for (const auto& [name, bytes, fullPixels] :
         {std::tuple{"PNG", png, std::size_t{480 * 360 * 4}},
          std::tuple{"JPEG", jpeg, std::size_t{960 * 720 * 4}}}) {
        SCOPED_TRACE(name);
        // Reset only after the inputs and their copies exist; the PNG stores its rows
        // uncompressed, so building it later would itself count as a picture-sized allocation.
        testsupport::ResetLargestHeapAllocation();
        const std::optional<Picture> decoded = engine::DecodePictureWithin(bytes, kBound);
        // Read before the assertions so that nothing they allocate is included.
        const std::size_t largest = testsupport::LargestHeapAllocation();
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->pixels.size(), std::size_t{120 * 90 * 4});
        // The limits are 172800 bytes for the PNG and 691200 for the JPEG, against 43200 for the
        // reduced picture, which leaves room for row buffers but not for the full pixels.
        EXPECT_LE(largest, fullPixels / 4);
    }
}

// The declared sizes have almost no matching data behind them, so a reader that tried to decode
// would fail. Width and height differ in both files, so swapped sides show too.
TEST(PictureBoundTest, ReadPictureSizeReadsTheHeaderAlone) {
    EXPECT_EQ(engine::ReadPictureSize(rawpng::File(8000, 6000, 6, Bytes(5, 0))),
              (engine::PictureSize{8000, 6000}));
    EXPECT_EQ(engine::ReadPictureSize(WithJpegSize(*EncodeJpeg(Gradient(16, 16)), 3000, 2000)),
              (engine::PictureSize{3000, 2000}));
    std::string error;
    EXPECT_EQ(engine::ReadPictureSize(Bytes{'G', 'I', 'F'}, &error), std::nullopt);
    EXPECT_NE(error.find("neither PNG nor JPEG"), std::string::npos) << error;
}

TEST(PictureBoundTest, AStreamedPictureHasItsHeaderSizeAndItsBytesButNoPixelsYet) {
    const Bytes png = *EncodePng(Gradient(30, 20));
    // The width equals the bound exactly, which must still be accepted.
    const std::optional<Picture> streamed = engine::StreamedPicture(png, {30, 30});
    ASSERT_TRUE(streamed);
    EXPECT_EQ(streamed->width, 30);
    EXPECT_EQ(streamed->height, 20);
    EXPECT_EQ(streamed->rect.width, 30.0f);
    EXPECT_TRUE(streamed->pixels.empty());
    // Valid and Drawable part ways here: a streamed picture has no pixels to read, yet it may be
    // drawn because its stream can supply them later. Code that needs pixels must not rely on
    // Drawable.
    EXPECT_FALSE(streamed->Valid());
    EXPECT_TRUE(streamed->Drawable());
    EXPECT_EQ(streamed->PixelData(), nullptr);
    ASSERT_NE(streamed->stream, nullptr);
    EXPECT_EQ(streamed->stream->encoded, png);
    // The test writes no such file: size and format are taken from the bytes passed in, and the
    // name is only stored for later.
    const std::optional<Picture> inFile = engine::StreamedPictureFile("a.png", png, {30, 30});
    ASSERT_TRUE(inFile);
    EXPECT_EQ(inFile->width, 30);
    EXPECT_TRUE(inFile->stream->encoded.empty()) << "the file keeps the bytes";
    EXPECT_EQ(inFile->stream->file, "a.png");

    struct Refused {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // The 30 x 20 picture is refused under a 20 x 20 bound although half its size would fit, so a
    // streamed picture is not offered reduced. The huge header must meet the overall pixel limit
    // before the bound, as its expected reason shows.
    for (const Refused& c :
         {Refused{"beyond the bound", png, "cannot be brought within"},
          Refused{"not a picture", Bytes{'G', 'I', 'F'}, "neither PNG nor JPEG"},
          Refused{"huge header", WithJpegSize(*EncodeJpeg(Gradient(16, 16)), 65000, 65000),
                  "allowed"}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(engine::StreamedPicture(c.bytes, {20, 20}, &error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(PictureCodecTest, PicturesThatCannotBeEncodedAreRefused) {
    Picture mismatched = Pattern(4, 4);
    // Leaves 63 bytes where 4 x 4 pixels need 64, so an encoder trusting the size alone would read
    // past the end.
    mismatched.pixels.pop_back();
    const Picture good = Gradient(4, 4);
    struct Case {
        std::string name;
        // A reference, so the pictures have to outlive the cases; they are locals of the test for
        // that reason.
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
        // Quality means nothing to a PNG, so the cases with a bad quality hold a picture that
        // EncodePng would accept and are left out here.
        if (c.quality == 75) {
            EXPECT_EQ(EncodePng(c.picture, &error), std::nullopt);
            EXPECT_FALSE(error.empty());
        }
    }
    // 1 and 100 are the ends of the accepted range, next to the 0 and 101 refused above.
    EXPECT_TRUE(EncodeJpeg(good, 1).has_value());
    EXPECT_TRUE(EncodeJpeg(good, 100).has_value());
}

}  // namespace
