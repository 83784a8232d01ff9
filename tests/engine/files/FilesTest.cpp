/*
 * Exercises the static Files functions against a real temporary folder. Each fixture owns a fresh
 * folder and a log capture, and the tests check three things together: the returned value, what is
 * on disk, and whether an error naming the path was logged. Successful calls must leave the log
 * empty, while failed ones return false or an empty optional instead of throwing. One test adds a
 * second thread to show that replacing a file is atomic for readers.
 */
#include "engine/files/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/util/Log.h"
#include "support/TempDir.h"

using engine::Files;

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (folder.path / name).string(); }

    // Directory iteration has no guaranteed order, so the callers compare the result with lists of
    // a single name. A test that expects several names has to sort them first.
    std::vector<std::string> NamesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    testsupport::TempDir folder;
    engine::LogCapture log;
};

TEST_F(FilesTest, BytesWrittenAreReadBackExactlyAsBytesAndAsText) {
    std::vector<std::uint8_t> every;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int value = 0; value < 256; ++value) {
        every.push_back(static_cast<std::uint8_t>(value));
    }
    // Larger than one read chunk, so reading must loop.
    every.resize(200000, 0x5a);
    const std::string path = PathOf("picture.bin");
    ASSERT_TRUE(Files::WriteBytes(path, every));
    EXPECT_EQ(Files::ReadBytes(path), every);

    // The explicit length carries the string past its zero byte; built from the bare literal it
    // would stop there and the test would miss text that is cut short at a zero.
    const std::string text("key:\tvalue\r\nzero \0 byte", 22);
    ASSERT_TRUE(Files::WriteText(PathOf("text.txt"), text));
    EXPECT_EQ(Files::ReadText(PathOf("text.txt")), text);

    ASSERT_TRUE(Files::WriteText(PathOf("empty"), ""));
    // An empty file gives a present but empty vector, which callers can tell apart from the
    // nullopt of a failed read.
    EXPECT_EQ(Files::ReadBytes(PathOf("empty")), std::vector<std::uint8_t>{});
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(FilesTest, AWriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    const std::string path = PathOf("menu.json");
    ASSERT_TRUE(Files::WriteText(path, std::string(5000, 'a')));
    // The second content is far shorter than the first 5000 letters, so overwriting in place
    // without truncating would leave a tail of 'a' behind.
    ASSERT_TRUE(Files::WriteText(path, "short"));
    EXPECT_EQ(Files::ReadText(path), "short");
    // The folder listing also catches a temporary file that was left beside the target.
    EXPECT_EQ(NamesInFolder(), std::vector<std::string>{"menu.json"});
}

// POSIX offers no plain read of the umask: umask() sets a new one and returns the old. So it is
// set to 0 and put back at once. The mask belongs to the whole process, so no other thread should
// create files during this call.
mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

mode_t PermissionsOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // st_mode also holds the file type; 0777 keeps the nine read, write and execute bits that the
    // tests compare.
    return status.st_mode & 0777;
}

// Writes each file twice, with the access of the first and then of the second write. The result
// must follow the second one, so a file that was readable by others does not stay so once a secret
// is written over it.
TEST_F(FilesTest, AWriteGivesTheNewFileItsAccessWhateverTheReplacedOneHad) {
    const struct {
        const char* name;
        engine::FileAccess before;
        engine::FileAccess after;
        mode_t permissions;  // before the umask
    } cases[] = {
        {"new secret", engine::FileAccess::OwnerOnly, engine::FileAccess::OwnerOnly, 0600},
        {"shared made secret", engine::FileAccess::Everyone, engine::FileAccess::OwnerOnly, 0600},
        {"secret made shared", engine::FileAccess::OwnerOnly, engine::FileAccess::Everyone, 0644},
        {"new shared", engine::FileAccess::Everyone, engine::FileAccess::Everyone, 0644},
    };
    const mode_t mask = CurrentUmask();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(c.name);
        ASSERT_TRUE(Files::WriteText(path, "first", c.before));
        ASSERT_TRUE(Files::WriteText(path, "second", c.after));
        EXPECT_EQ(Files::ReadText(path), "second");
        // The system removes the umask bits from a new file's mode, so the expectation does the
        // same. With a umask of 0027, 0644 becomes 0640 and 0600 stays as it is.
        EXPECT_EQ(PermissionsOf(path), c.permissions & ~mask);
    }
    EXPECT_TRUE(log.Entries().empty());
}

// Common file systems limit one name to 255 bytes, not letters. A temporary name formed by adding
// a suffix to the target's name would exceed that limit, so the write has to work without one that
// grows with the target.
TEST_F(FilesTest, ANameAsLongAsTheFileSystemAllowsIsWrittenAndReplaced) {
    // 255 bytes: 127 two-byte letters and one more byte.
    std::string name = "x";
    for (int i = 0; i < 127; ++i) {
        name += "\xD0\xB6";
    }
    ASSERT_EQ(name.size(), 255u);
    const std::string path = PathOf(name);
    ASSERT_TRUE(Files::WriteText(path, "first"));
    ASSERT_TRUE(Files::WriteText(path, "second"));
    EXPECT_EQ(Files::ReadText(path), "second");
    EXPECT_EQ(NamesInFolder(), std::vector<std::string>{name});
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(FilesTest, MoveRenamesAndReplacesAndLogsWhatItCannotMove) {
    ASSERT_TRUE(Files::WriteText(PathOf("old name.png"), "picture"));
    // The target exists beforehand, so the move has to replace it rather than fail or keep the
    // older picture.
    ASSERT_TRUE(Files::WriteText(PathOf("taken.png"), "older picture"));
    ASSERT_TRUE(Files::Move(PathOf("old name.png"), PathOf("taken.png")));
    EXPECT_EQ(Files::ReadText(PathOf("taken.png")), "picture");
    EXPECT_EQ(NamesInFolder(), std::vector<std::string>{"taken.png"});
    EXPECT_TRUE(log.Entries().empty());

    EXPECT_FALSE(Files::Move(PathOf("missing.png"), PathOf("anywhere.png")));
    EXPECT_TRUE(log.ContainsError(PathOf("missing.png")));
    // A failed move must leave the folder as it was, without creating the target.
    EXPECT_EQ(NamesInFolder(), std::vector<std::string>{"taken.png"});
}

TEST_F(FilesTest, DeleteRemovesAFileAndLogsWhatItCannotRemove) {
    ASSERT_TRUE(Files::WriteText(PathOf("huge.png"), "picture"));
    ASSERT_TRUE(Files::WriteText(PathOf("kept.png"), "picture"));
    EXPECT_TRUE(Files::Delete(PathOf("huge.png")));
    EXPECT_EQ(NamesInFolder(), std::vector<std::string>{"kept.png"});
    EXPECT_TRUE(log.Entries().empty());

    // The folder is empty on purpose: std::filesystem::remove would delete an empty folder without
    // complaint, yet Files::Delete has to refuse it.
    fs::create_directories(folder.path / "a-folder");
    for (const std::string& name : {std::string("missing.png"), std::string("a-folder")}) {
        // Clearing first makes sure that the error found below comes from this round and not from
        // the previous name.
        log.Clear();
        EXPECT_FALSE(Files::Delete(PathOf(name))) << name;
        EXPECT_TRUE(log.ContainsError(PathOf(name))) << name;
    }
    EXPECT_TRUE(fs::is_directory(folder.path / "a-folder"));
}

// One thread reads while the main thread keeps switching the file between two contents. They
// differ in length and letter, so a truncated or mixed read equals neither. A read that fails
// counts as mixed too, which means the path may not vanish even for a moment during a replacement.
TEST_F(FilesTest, ReadersNeverSeeAHalfWrittenFile) {
    const std::string path = PathOf("cache.jpg");
    const std::string small(100000, 'a');
    const std::string large(400000, 'b');
    // The file must exist before the reader starts, or its first reads would fail and be counted
    // as mixed.
    ASSERT_TRUE(Files::WriteText(path, small));
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done) {
            const std::optional<std::string> seen = Files::ReadText(path);
            if (!seen || (*seen != small && *seen != large)) {
                ++mixed;
            }
            ++reads;
        }
    });
    // Keep writing until the reader has read often enough while the content kept changing.
    bool written = true;
    // Runs for at least 40 writes and 40 reads, whichever takes longer, and stops early when a
    // write fails. Even rounds write the large text, so the first one already changes the small
    // content on disk.
    for (int i = 0; written && (i < 40 || reads < 40); ++i) {
        // The result is kept for later instead of asserted here: an ASSERT would return while the
        // reader is still joinable, and destroying a joinable std::thread ends the program.
        written = Files::WriteText(path, i % 2 == 0 ? large : small);
    }
    // The flag has to be set before the join, because the reader's loop has no other way out.
    done = true;
    reader.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(mixed, 0);
}

TEST_F(FilesTest, FailuresAreLoggedWithThePathAndReturnedNotThrown) {
    struct Case {
        std::string name;
        std::string path;
        bool write;
    };
    fs::create_directories(folder.path / "a-folder");
    // The table pairs a missing path with a folder in the way, once for reading and once for
    // writing, so both directions fail for both reasons.
    for (const Case& c : {Case{"read a missing file", PathOf("missing.png"), false},
                          Case{"read a folder", PathOf("a-folder"), false},
                          Case{"write into a missing folder", PathOf("no-such/file.png"), true},
                          Case{"write over a folder", PathOf("a-folder"), true}}) {
        SCOPED_TRACE(c.name);
        log.Clear();
        if (c.write) {
            EXPECT_FALSE(Files::WriteText(c.path, "content"));
        } else {
            EXPECT_EQ(Files::ReadBytes(c.path), std::nullopt);
            EXPECT_EQ(Files::ReadText(c.path), std::nullopt);
        }
        EXPECT_TRUE(log.ContainsError(c.path));
    }
    // Nothing half-made is left behind, and the folder is still a folder.
    std::vector<std::string> names = NamesInFolder();
    // The one name left also proves that writing to no-such/file.png did not create the missing
    // parent folder.
    EXPECT_EQ(names, std::vector<std::string>{"a-folder"});
    EXPECT_TRUE(fs::is_directory(folder.path / "a-folder"));
}

TEST_F(FilesTest, ExistenceAndFolderCreation) {
    const std::string nested = PathOf("MealCacheFolder/deeper/deepest");
    EXPECT_FALSE(Files::Exists(nested));
    // Three levels are missing at this point, so parents must be created along with the last
    // folder.
    ASSERT_TRUE(Files::CreateFolders(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(Files::Exists(nested));
    // Already there is fine; a trailing slash too.
    EXPECT_TRUE(Files::CreateFolders(nested));
    EXPECT_TRUE(Files::CreateFolders(PathOf("MealCacheFolder/")));

    ASSERT_TRUE(Files::WriteText(PathOf("MealCacheFolder/tea.png"), "x"));
    EXPECT_TRUE(Files::Exists(PathOf("MealCacheFolder/tea.png")));
    EXPECT_FALSE(Files::Exists(PathOf("MealCacheFolder/coffee.png")));
    EXPECT_TRUE(log.Entries().empty());

    // A file in the way of the folder, or of one of its parents.
    EXPECT_FALSE(Files::CreateFolders(PathOf("MealCacheFolder/tea.png")));
    EXPECT_TRUE(log.ContainsError("tea.png"));
    // The next message is checked for a path that also contains tea.png; starting from an empty
    // log ties it to the next call.
    log.Clear();
    EXPECT_FALSE(Files::CreateFolders(PathOf("MealCacheFolder/tea.png/inner")));
    EXPECT_TRUE(log.ContainsError("tea.png/inner"));
}

}  // namespace
