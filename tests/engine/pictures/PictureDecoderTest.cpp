/*
 * Exercises the background decoder: streams go in through Submit with a size bound, WaitIdle
 * blocks until the work is done, and TakeFinished hands over the results, matched to their jobs by
 * id. The expected pixels come from decoding the same bytes on the test's own thread, so the codec
 * itself is taken as correct here. A stream either carries its encoded bytes or names a file to
 * read them from, and both ways are covered, as is destroying the decoder with work still queued.
 */
#include "engine/pictures/PictureDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "engine/pictures/PictureCodec.h"
#include "support/TempDir.h"

namespace {

using engine::Picture;
using engine::PictureDecoder;
using engine::PictureStream;

Picture Gradient(int width, int height) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                         static_cast<std::uint8_t>(x + y), 255});
        }
    }
    return Picture(width, height, std::move(rgba));
}

// Filled while still mutable and then returned as shared and const, so several jobs can use one
// stream without copying its bytes.
std::shared_ptr<const PictureStream> Stream(std::vector<std::uint8_t> bytes) {
    auto stream = std::make_shared<PictureStream>();
    stream->encoded = std::move(bytes);
    return stream;
}

// Many jobs over several workers: each result belongs to its own job and equals a decode on
// this thread, the damaged ones give their reason, and nothing is lost or given twice.
TEST(PictureDecoderTest, EveryJobEndsOnceWithItsOwnPicture) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool decodes;
    };
    std::vector<Case> cases;
    for (int i = 0; i < 24; ++i) {
        // Widths run from 16 to 39 with none repeated, so a result given to the wrong job cannot
        // have the right pixels.
        const Picture picture = Gradient(16 + i, 9 + i % 5);
        std::vector<std::uint8_t> bytes =
            i % 2 == 0 ? *engine::EncodePng(picture) : *engine::EncodeJpeg(picture);
        // Damages cases 3, 10 and 17, which are a JPEG, a PNG and a JPEG, so both formats also
        // fail on a worker.
        const bool damaged = i % 7 == 3;
        if (damaged) {
            bytes.resize(bytes.size() / 2);
        }
        cases.push_back({std::move(bytes), !damaged});
    }

    PictureDecoder decoder(3);
    // With three workers the results may finish in a different order from the submissions, so the
    // job id is the link back to the case.
    std::map<PictureDecoder::Job, std::size_t> jobs;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The bound is far above the largest picture, so nothing is scaled and the pixels can be
        // compared with a plain DecodePicture.
        jobs.emplace(decoder.Submit(Stream(cases[i].bytes), {1000, 1000}), i);
    }
    decoder.WaitIdle();
    const std::vector<PictureDecoder::Result> results = decoder.TakeFinished();
    ASSERT_EQ(results.size(), cases.size());
    // Taking results also removes them, so a second call finds nothing.
    EXPECT_TRUE(decoder.TakeFinished().empty());

    std::map<PictureDecoder::Job, int> seen;
    for (const PictureDecoder::Result& result : results) {
        // Checked first because `at` below throws for an unknown id.
        ASSERT_EQ(jobs.count(result.job), 1u);
        ++seen[result.job];
        const Case& c = cases[jobs.at(result.job)];
        SCOPED_TRACE(jobs.at(result.job));
        ASSERT_EQ(result.picture.has_value(), c.decodes) << result.error;
        if (c.decodes) {
            const std::optional<Picture> here = engine::DecodePicture(c.bytes);
            EXPECT_EQ(result.picture->pixels, here->pixels);
        } else {
            EXPECT_FALSE(result.error.empty());
        }
    }
    // With as many results as cases, and no job seen twice, none can be missing either.
    for (const auto& [job, count] : seen) {
        EXPECT_EQ(count, 1) << "job " << job;
    }
}

TEST(PictureDecoderTest, AJobBeyondItsBoundIsDecodedScaledDown) {
    PictureDecoder decoder(1);
    // Half size, 32 x 16, is the largest eighth that fits; five eighths would be 40 wide.
    decoder.Submit(Stream(*engine::EncodeJpeg(Gradient(64, 32))), {32, 32});
    decoder.WaitIdle();
    const auto results = decoder.TakeFinished();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].picture) << results[0].error;
    EXPECT_EQ(results[0].picture->width, 32);
    EXPECT_EQ(results[0].picture->height, 16);
}

TEST(PictureDecoderTest, AStreamWithoutBytesIsReadFromItsFile) {
    const testsupport::TempDir folder;
    const std::vector<std::uint8_t> png = *engine::EncodePng(Gradient(12, 7));
    const std::string path = (folder.path / "a.png").string();
    ASSERT_TRUE(engine::Files::WriteBytes(path, png));
    // `encoded` stays empty, which is what sends the decoder to the file.
    const auto inFile = std::make_shared<PictureStream>();
    inFile->file = path;
    const auto missing = std::make_shared<PictureStream>();
    missing->file = (folder.path / "gone.png").string();

    PictureDecoder decoder(1);
    // Only this id is kept; the other result is recognised by not having it.
    const PictureDecoder::Job read = decoder.Submit(inFile, {100, 100});
    decoder.Submit(missing, {100, 100});
    decoder.WaitIdle();
    for (const PictureDecoder::Result& result : decoder.TakeFinished()) {
        if (result.job == read) {
            ASSERT_TRUE(result.picture) << result.error;
            EXPECT_EQ(result.picture->pixels, engine::DecodePicture(png)->pixels);
        } else {
            EXPECT_FALSE(result.picture);
            // The reason must name the file, as the caller sees the failure long after submitting
            // it.
            EXPECT_NE(result.error.find("gone.png"), std::string::npos) << result.error;
        }
    }
}

TEST(PictureDecoderTest, StoppingWithJobsQueuedNeitherHangsNorCrashes) {
    // All fifty jobs share these bytes, and a single worker keeps the queue long.
    const auto bytes = Stream(*engine::EncodePng(Gradient(200, 200)));
    auto decoder = std::make_unique<PictureDecoder>(1);
    for (int i = 0; i < 50; ++i) {
        decoder->Submit(bytes, {1000, 1000});
    }
    // Runs the destructor without WaitIdle. There is nothing to assert: the test passes if this
    // returns.
    decoder.reset();
}

}  // namespace
