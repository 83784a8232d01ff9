/*
 * Follows a streamed picture from encoded bytes to pixels and back. Drawing it in a frame starts
 * the decode, FinishDecodes brings the result in, and a long enough stretch of frames without it
 * drops the pixels but keeps the bytes for another decode. The tests therefore go in the order
 * Submit, Step, FinishDecodes, and submit again for each frame that should show the picture.
 * Without a window the pixels are looked for in the picture itself; with GL they end up in a
 * texture.
 */
#include "engine/render/PictureStreaming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "RenderFixture.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/util/Log.h"

namespace {

using namespace rendertest;
using engine::DrawList;
using engine::PictureStreaming;

// Makes a one-colour square by encoding it as PNG, which is lossless, so decoded pixels can be
// compared exactly. The side must be at least 1, because Pixels reads the first row to learn the
// width.
std::shared_ptr<const engine::Picture> Streamed(Rgba colour, int side = 4) {
    const std::vector<std::vector<Rgba>> rows(side, std::vector<Rgba>(side, colour));
    std::optional<engine::Picture> picture =
        engine::StreamedPicture(*engine::EncodePng(*Pixels(rows)), {side, side});
    return std::make_shared<const engine::Picture>(std::move(*picture));
}

// Draws `picture` over the whole screen in this frame.
void Submit(engine::Renderer& renderer, const std::shared_ptr<const engine::Picture>& picture) {
    DrawList list;
    AddRect(list, {0, 0}, {1080, 1920}, picture);
    renderer.SubmitScreen(list);
}

// Counts entries at Error level only; the same words at another level do not count.
int ErrorsWith(const engine::LogCapture& log, std::string_view fragment) {
    return static_cast<int>(std::count_if(
        log.Entries().begin(), log.Entries().end(), [&](const engine::LogEntry& entry) {
            return entry.level == engine::LogLevel::Error &&
                   entry.message.find(fragment) != std::string::npos;
        }));
}

class PictureStreamingTest : public RenderTest {
protected:
    PictureStreaming& streaming() { return engine.Service<PictureStreaming>(); }
};

TEST_F(PictureStreamingTest, PixelsComeWhileDrawnAndGoWhenNotDrawnForAWhile) {
    const auto picture = Streamed(green);
    Step();
    EXPECT_EQ(picture->PixelData(), nullptr) << "never drawn: never decoded";

    Submit(renderer(), picture);
    Step();
    // Must follow Step, since the frame is what asks for the decode. Without this call the check
    // below would depend on how fast the decode ran.
    streaming().FinishDecodes();
    ASSERT_NE(picture->PixelData(), nullptr);
    EXPECT_EQ(picture->stream->pixels, Pixels({{green, green, green, green},
                                               {green, green, green, green},
                                               {green, green, green, green},
                                               {green, green, green, green}})
                                           ->pixels);
    EXPECT_EQ(streaming().picturesWithPixels(), 1u);

    // Still drawn now and then: kept.
    for (std::uint64_t i = 0; i < 2 * PictureStreaming::keepFrames; ++i) {
        // Draws at steps 0, 50, 100 and so on, over twice the keeping time. This holds the pixels
        // only while keepFrames is larger than that gap of 50.
        if (i % 50 == 0) {
            Submit(renderer(), picture);
        }
        Step();
    }
    EXPECT_NE(picture->PixelData(), nullptr);

    // Runs keepFrames + 2 steps, enough to pass the limit even if the picture had been drawn in
    // the very last step before.
    for (std::uint64_t i = 0; i <= PictureStreaming::keepFrames + 1; ++i) {
        Step();
    }
    EXPECT_EQ(picture->PixelData(), nullptr) << "off screen: back to its bytes";
    EXPECT_FALSE(picture->stream->encoded.empty());

    Submit(renderer(), picture);
    Step();
    streaming().FinishDecodes();
    EXPECT_NE(picture->PixelData(), nullptr) << "drawn again: decoded again";
}

TEST_F(PictureStreamingTest, APictureWhoseBodyDoesNotDecodeIsLoggedOnceAndStaysTransparent) {
    std::vector<std::vector<Rgba>> rows(64, std::vector<Rgba>(64));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The factor 4 keeps red and green within a byte (63 * 4 = 252), and blue wraps: 63 *
            // 63 = 3969 gives 129. Such varied colours make the JPEG scan longer than a flat
            // picture would, so the cut below lands in the scan.
            rows[y][x] = Rgba(x * 4, y * 4, (x * y) % 256, 255);
        }
    }
    std::vector<std::uint8_t> bytes = *engine::EncodeJpeg(*Pixels(rows));
    bytes.resize(bytes.size() * 3 / 4);  // the header reads, the scan does not
    std::optional<engine::Picture> damaged = engine::StreamedPicture(bytes, {64, 64});
    // Making a streamed picture succeeds on this damaged data; the failure shows only once the
    // body is decoded.
    ASSERT_TRUE(damaged);
    const auto picture = std::make_shared<const engine::Picture>(std::move(*damaged));
    engine::LogCapture log;
    // Three rounds of drawing would give three errors if each draw tried and logged again.
    for (int i = 0; i < 3; ++i) {
        Submit(renderer(), picture);
        Step();
        streaming().FinishDecodes();
    }
    EXPECT_EQ(picture->PixelData(), nullptr);
    EXPECT_EQ(ErrorsWith(log, "does not decode"), 1);
}

TEST_F(PictureStreamingTest, APictureDroppedWhileItDecodesIsForgotten) {
    auto picture = Streamed(red, 64);
    Submit(renderer(), picture);
    Step();
    // Lets go of the test's pointer after the decode was asked for but before its result is taken
    // in.
    picture.reset();
    streaming().FinishDecodes();
    Step();
    EXPECT_EQ(streaming().picturesWithPixels(), 0u);
}

class PictureStreamingGlTest : public GlTest {
protected:
    PictureStreaming& streaming() { return engine.Service<PictureStreaming>(); }
};

TEST_F(PictureStreamingGlTest, DrawsTransparentUntilItsPixelsArriveThenThePicture) {
    const auto picture = Streamed(blue);
    const Rgba background = Bytes(renderer().settings.clearColour);
    Submit(renderer(), picture);
    // Shot runs a frame of its own, so this both asks for the decode and shows what is drawn in
    // the meantime.
    EXPECT_TRUE(Near(At(Shot(), 540, 960), background));
    streaming().FinishDecodes();
    Submit(renderer(), picture);
    EXPECT_TRUE(Near(At(Shot(), 540, 960), blue));
    EXPECT_TRUE(picture->stream->pixels.empty()) << "held once: in the texture only";
    // The picture's own copy is empty by now, so this frame can only come from the texture.
    Submit(renderer(), picture);
    EXPECT_TRUE(Near(At(Shot(), 540, 960), blue));
    EXPECT_EQ(renderer().stats().textures, 1);

    for (std::uint64_t i = 0; i <= PictureStreaming::keepFrames + 1; ++i) {
        Step();
    }
    EXPECT_EQ(renderer().stats().textures, 0) << "off screen: the texture goes";
    Submit(renderer(), picture);
    Step();
    streaming().FinishDecodes();
    // The earlier submission went with its frame; this one puts the newly decoded picture on
    // screen.
    Submit(renderer(), picture);
    EXPECT_TRUE(Near(At(Shot(), 540, 960), blue)) << "decoded and sent up again";
}

}  // namespace
