/*
 * Drives a FileWriter through a running engine and then looks at the disk and the log. Writes are
 * queued by the test and carried out away from the main thread, so a result may be checked only
 * after Flush, after enough frames, or after the engine is destroyed. The three tests cover those
 * three ways of waiting.
 */
#include "engine/files/FileWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/Files.h"
#include "engine/util/Log.h"
#include "support/TempDir.h"

namespace {

using engine::Files;
using engine::FileWriter;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

class FileWriterTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (folder.path / name).string(); }

    testsupport::TempDir folder;
};

TEST_F(FileWriterTest, WritesInOrderSoTheLastWriteOfAPathWins) {
    engine::Engine engine{engine::EngineConfig{PathOf("data"), 1}};
    FileWriter& writer = engine.Service<FileWriter>();
    for (int i = 0; i < 20; ++i) {
        // Twenty writes to one path compete with twenty to separate paths. Were the queue
        // reordered, a.txt could end with an older version than 19.
        writer.Write(PathOf("a.txt"), Bytes("version " + std::to_string(i)));
        writer.Write(PathOf("file" + std::to_string(i)), Bytes(std::to_string(i)));
    }
    writer.Flush();
    EXPECT_EQ(Files::ReadText(PathOf("a.txt")), "version 19");
    EXPECT_EQ(Files::ReadText(PathOf("file7")), "7");
}

TEST_F(FileWriterTest, AFailureIsLoggedOnTheMainThreadInALaterFrameWithItsConsequence) {
    engine::Engine engine{engine::EngineConfig{PathOf("data"), 1}};
    // A folder already standing at the target path makes the replacing write fail.
    std::filesystem::create_directories(PathOf("taken"));
    engine::LogCapture log;
    engine.Service<FileWriter>().Write(PathOf("taken"), Bytes("x"), "the picture is used anyway");
    engine.Service<FileWriter>().Write(PathOf("missing/b.txt"), Bytes("x"));
    // Gives the writer time to fail before a frame has run, so an entry logged directly from its
    // thread would show up here.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(log.Entries().empty()) << "logged by the writer's thread";
    // Only a hung writer gets near the bound.
    for (int frame = 0; frame < 5000 && log.Entries().size() < 3; ++frame) {
        engine.Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Must be an ASSERT, as the indexing below needs three entries: the first failure, its
    // consequence, and the second failure, which was given no consequence text.
    ASSERT_EQ(log.Entries().size(), 3u);
    EXPECT_NE(log.Entries()[0].message.find("cannot replace " + PathOf("taken")), std::string::npos)
        << log.Entries()[0].message;
    EXPECT_EQ(log.Entries()[1].message, "the picture is used anyway");
    EXPECT_NE(log.Entries()[2].message.find("missing/b.txt"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("taken")));
}

TEST_F(FileWriterTest, TheEnginesEndWaitsForEveryWrite) {
    // Four files of 4 MiB are unlikely to be finished when the scope closes, so the engine's
    // destructor has real work to wait for.
    const std::vector<std::uint8_t> big(4 << 20, 7);
    {
        engine::Engine engine{engine::EngineConfig{PathOf("data"), 1}};
        for (int i = 0; i < 4; ++i) {
            engine.Service<FileWriter>().Write(PathOf("big" + std::to_string(i)), big);
        }
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Files::ReadBytes(PathOf("big" + std::to_string(i))), big) << i;
    }
}

}  // namespace
