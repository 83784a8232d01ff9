/*
 * Checks that values put into a Settings store come back unchanged, both from the object that
 * wrote them and from a new one opened on the same file, and that failures are logged without
 * harming earlier values. A test works in its own TempDir, lets one Settings close at the end of a
 * block, then opens another to see what reached the disk. Where log output matters, a LogCapture
 * is set up before the store, and ErrorsIn reduces its entries to the error messages being
 * counted. Failures come from tables of named cases, which damage files, block paths or make
 * writes fail from outside the store, so their order against opening and closing a Settings
 * matters.
 */
#include "engine/storage/Settings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/util/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    // Must run inside a test body, because current_test_info() is null when no test is running.
    // The process id and a random number keep parallel or repeated runs of the same test out of
    // each other's folder.
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() /
               (std::string("mt_settings_") + info->test_suite_name() + "_" + info->name() + "_" +
                std::to_string(::getpid()) + "_" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    // Uses the error_code overload because an exception leaving a destructor would end the
    // process. Tests declare the TempDir before their stores, so it is destroyed after them and
    // the files are closed by the time they are removed.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    fs::path path;
};

// A file that can't be opened reads as an empty string, so a missing file differs from expected
// bytes only when those bytes are not empty.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content and creates the file if needed, but not its parent folders; those
// must exist already.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Keeps the order of logging, so back() is the newest error. Entries of other levels are left out
// and don't break the tests that expect an empty list.
std::vector<std::string> ErrorsIn(const LogCapture& capture) {
    std::vector<std::string> errors;
    for (const LogEntry& entry : capture.Entries()) {
        if (entry.level == LogLevel::Error) {
            errors.push_back(entry.message);
        }
    }
    return errors;
}

// Files beside `store` named like the copies an unreadable store is moved to.
std::vector<fs::path> AsideFiles(const fs::path& store) {
    // The dots in the store's name are escaped so they match only dots: settings.db becomes
    // settings\.db. The optional last group accepts a counter, as in "-1" after the time stamp.
    const std::regex pattern(
        std::regex_replace(store.filename().string(), std::regex(R"([.])"), R"(\.)") +
        R"(\.corrupt-\d{8}T\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(store.parent_path())) {
        // The whole name has to match, so a moved "-wal" or "-shm" companion is not counted as a
        // second copy.
        if (std::regex_match(entry.path().filename().string(), pattern)) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Runs SQL on a file directly, as another program would.
void RunSql(const fs::path& file, const std::string& sql) {
    // A failed ASSERT here returns from this function only; the calling test goes on with the
    // failure recorded.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // SQLite leaves the message null on success, and a string can't be built from null. The text
    // is copied before sqlite3_free releases it.
    const std::string error = message ? message : "";
    sqlite3_free(message);
    // Closing comes before the check of rc, since a failing ASSERT would return and leave the
    // connection open on a file the test still needs.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << error;
}

// Comparing bits tells -0.0f from 0.0f, which == treats as equal.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

TEST(SettingsTest, NewStoreCreatesItsFoldersAndAnswersDefaults) {
    TempDir dir;
    // TempDir creates only its own folder, so both "profiles" and "player 1" are left for Settings
    // to create. The space in the name is part of the test.
    const fs::path file = dir.path / "profiles" / "player 1" / "settings.db";
    LogCapture capture;
    {
        Settings settings(file.string());
        EXPECT_EQ(settings.FilePath(), file.string());
        EXPECT_FALSE(settings.HasKey("Volume"));
        EXPECT_EQ(settings.GetString("Name", "nobody"), "nobody");
        EXPECT_EQ(settings.GetFloat("Volume", 0.75f), 0.75f);
        EXPECT_EQ(settings.GetInt("Level", 4), 4);
        settings.SetInt("Level", 5);
    }
    EXPECT_TRUE(fs::is_regular_file(file));
    // The first store was closed at the end of the block above, so this temporary one has to read
    // the value from the file.
    EXPECT_EQ(Settings(file.string()).GetInt("Level"), 5);
    EXPECT_EQ(ErrorsIn(capture), std::vector<std::string>{});
}

// Covers both zeros, values that decimal text would round, the smallest denormal, the extremes and
// the infinities. The default of 42.0f is not in the list, so a lost key can't pass as a stored
// value.
TEST(SettingsTest, FloatsRoundTripBitForBitThroughReopen) {
    const std::vector<float> values = {
        0.0f,
        -0.0f,
        1.0f,
        -2.5f,
        0.1f,
        1.0f / 3.0f,
        123456.789f,
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::epsilon(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
    };
    TempDir dir;
    const std::string file = (dir.path / "settings.db").string();
    LogCapture capture;
    {
        Settings settings(file);
        for (std::size_t i = 0; i < values.size(); ++i) {
            settings.SetFloat("f" + std::to_string(i), values[i]);
        }
        // Kept out of the list because NaN is checked with isnan: it has to stay a NaN, but its
        // exact bits may change.
        settings.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    Settings reopened(file);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(Bits(reopened.GetFloat("f" + std::to_string(i), 42.0f)), Bits(values[i]))
            << "value " << values[i];
    }
    EXPECT_TRUE(std::isnan(reopened.GetFloat("nan", 42.0f)));
    EXPECT_EQ(ErrorsIn(capture), std::vector<std::string>{});
}

// The two extremes show that the full 32-bit range survives. The default of 42 is not among the
// values, so a missing key shows up as a mismatch.
TEST(SettingsTest, IntsRoundTripThroughReopen) {
    const std::vector<std::int32_t> values = {0,
                                              1,
                                              -1,
                                              255,
                                              65536,
                                              std::numeric_limits<std::int32_t>::max(),
                                              std::numeric_limits<std::int32_t>::min()};
    TempDir dir;
    const std::string file = (dir.path / "settings.db").string();
    {
        Settings settings(file);
        for (std::size_t i = 0; i < values.size(); ++i) {
            settings.SetInt("i" + std::to_string(i), values[i]);
        }
    }
    Settings reopened(file);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(reopened.GetInt("i" + std::to_string(i), 42), values[i]);
    }
}

TEST(SettingsTest, AwkwardKeysAndValuesRoundTripThroughReopen) {
    // Each text is used once as a key and once as the value of the next key, so keys and
    // values that a careless binding would swap, cut or merge all differ.
    const std::vector<std::string> texts = {
        "",
        " ",
        "a",
        "a\0b"s,  // must not collide with "a"
        "\0"s,
        "it's \"quoted\"",
        "x'); DROP TABLE settings; --",
        "semi;colon;",
        "?1 ?2 :name @name $name",
        "%_*\\",
        "Caf\u00e9 \u2014 \u5bff\u53f8 \U0001F363",
        "line\nbreak\ttab\r\n",
        "\xff\xfe not UTF-8",
        std::string(100000, 'z'),
    };
    TempDir dir;
    const std::string file = (dir.path / "settings.db").string();
    LogCapture capture;
    {
        Settings settings(file);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // The texts form a ring: key "a" holds "a\0b", key "a\0b" holds "\0", and the last
            // key, 100000 letters long, wraps around to hold the empty first text. A lookup that
            // hits the wrong key therefore returns a visibly different value.
            settings.SetString(texts[i], texts[(i + 1) % texts.size()]);
        }
    }
    Settings reopened(file);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(reopened.HasKey(texts[i])) << "key #" << i;
        EXPECT_EQ(reopened.GetString(texts[i], "missing"), texts[(i + 1) % texts.size()])
            << "key #" << i;
    }
    // "b" is the part of "a\0b" after its zero byte and was not stored as a key of its own.
    EXPECT_FALSE(reopened.HasKey("b"));
    EXPECT_EQ(ErrorsIn(capture), std::vector<std::string>{});
}

enum class Type { Text, Float, Int };

// One way of storing 42 under a given key. The name also serves as a key, or as part of one, so
// failures can be told apart.
struct Stored {
    const char* name;
    Type type;
    std::function<void(Settings&, const std::string&)> set;
};

// Values that a lax reader could turn into another type: "42" as an int, 42 as text.
const std::vector<Stored>& TypedValues() {
    // Built on the first call and kept, so the returned reference stays valid and nested loops can
    // walk the same list.
    static const std::vector<Stored> values = {
        {"text", Type::Text, [](Settings& s, const std::string& k) { s.SetString(k, "42"); }},
        {"float", Type::Float, [](Settings& s, const std::string& k) { s.SetFloat(k, 42.0f); }},
        {"int", Type::Int, [](Settings& s, const std::string& k) { s.SetInt(k, 42); }},
    };
    return values;
}

// Reads `key` with each getter; a getter of the stored type sees the value, others their default.
void ExpectOnlyTypeReads(const Settings& settings, const std::string& key, Type type) {
    EXPECT_TRUE(settings.HasKey(key));
    // The defaults differ from 42 in each type, so the answer shows whether the getter found a
    // value or fell back. For a stored int, the three calls give "dflt", -7.5 and 42.
    EXPECT_EQ(settings.GetString(key, "dflt"), type == Type::Text ? "42" : "dflt");
    EXPECT_EQ(settings.GetFloat(key, -7.5f), type == Type::Float ? 42.0f : -7.5f);
    EXPECT_EQ(settings.GetInt(key, -7), type == Type::Int ? 42 : -7);
}

TEST(SettingsTest, GetOfAnotherTypeAnswersTheDefault) {
    TempDir dir;
    const std::string file = (dir.path / "settings.db").string();
    {
        Settings settings(file);
        for (const Stored& stored : TypedValues()) {
            stored.set(settings, stored.name);
            SCOPED_TRACE(stored.name);
            ExpectOnlyTypeReads(settings, stored.name, stored.type);
        }
    }
    // The type is stored, not guessed from the value.
    Settings reopened(file);
    for (const Stored& stored : TypedValues()) {
        SCOPED_TRACE(std::string("reopened ") + stored.name);
        ExpectOnlyTypeReads(reopened, stored.name, stored.type);
    }
}

TEST(SettingsTest, SettingAnotherTypeReplacesTheValue) {
    TempDir dir;
    const std::string file = (dir.path / "settings.db").string();
    // Three types before and three after make nine pairs, including a type replaced by itself.
    // Each pair has its own key, so what earlier pairs left in the shared file has no influence.
    for (const Stored& before : TypedValues()) {
        for (const Stored& after : TypedValues()) {
            const std::string key = std::string(before.name) + " then " + after.name;
            SCOPED_TRACE(key);
            {
                Settings settings(file);
                before.set(settings, key);
                after.set(settings, key);
                ExpectOnlyTypeReads(settings, key, after.type);
            }
            // The same check runs on a fresh store, in case the old type was replaced in the open
            // object but not in the file.
            ExpectOnlyTypeReads(Settings(file), key, after.type);
        }
    }
}

// Works in three openings of one file: delete single keys, confirm that after reopening and then
// delete everything, and finally confirm that too. The "keep" keys show that DeleteKey removes no
// more than it was asked to.
TEST(SettingsTest, DeleteKeyAndDeleteAllPersist) {
    TempDir dir;
    const std::string file = (dir.path / "settings.db").string();
    LogCapture capture;
    {
        Settings settings(file);
        for (const Stored& stored : TypedValues()) {
            stored.set(settings, std::string("keep ") + stored.name);
            stored.set(settings, std::string("drop ") + stored.name);
        }
        for (const Stored& stored : TypedValues()) {
            settings.DeleteKey(std::string("drop ") + stored.name);
            EXPECT_FALSE(settings.HasKey(std::string("drop ") + stored.name)) << stored.name;
        }
        // Deleting an unknown key has to be silent; the error list checked at the end must still
        // be empty.
        settings.DeleteKey("never stored");
    }
    {
        Settings settings(file);
        for (const Stored& stored : TypedValues()) {
            SCOPED_TRACE(stored.name);
            EXPECT_FALSE(settings.HasKey(std::string("drop ") + stored.name));
            ExpectOnlyTypeReads(settings, std::string("keep ") + stored.name, stored.type);
        }
        settings.DeleteAll();
        for (const Stored& stored : TypedValues()) {
            EXPECT_FALSE(settings.HasKey(std::string("keep ") + stored.name)) << stored.name;
        }
        // Shows that the store still accepts writes after DeleteAll, and the last opening checks
        // that this value persisted.
        settings.SetInt("after DeleteAll", 1);
    }
    Settings reopened(file);
    for (const Stored& stored : TypedValues()) {
        EXPECT_FALSE(reopened.HasKey(std::string("keep ") + stored.name)) << stored.name;
    }
    EXPECT_EQ(reopened.GetInt("after DeleteAll"), 1);
    EXPECT_EQ(ErrorsIn(capture), std::vector<std::string>{});
}

// Caps the size of every file the process writes, as a full disk would.
class FileSizeLimit {
public:
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error the store can handle, so the handler is set before
    // the limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        // Only the soft limit changes. The hard limit stays as it was, so a process without
        // special rights can raise the soft one again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // Undone in reverse order: the limit goes back first, while the signal is still ignored.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    // A second owner would restore the old limit early, while the first still relies on the lower
    // one. Limit and handler belong to the whole process, so nothing else should be writing large
    // files meanwhile.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

TEST(SettingsTest, FailedWriteLogsTheKeyButNotTheValueAndKeepsTheOldValue) {
    TempDir dir;
    const std::string file = (dir.path / "settings.db").string();
    // A little over 1 MiB, so it can't fit under the 256 KiB limit set below. The short prefix is
    // what the log is searched for later.
    const std::string secret = "hunter2-" + std::string(1 << 20, 's');
    LogCapture capture;
    {
        Settings settings(file);
        settings.SetString("AccountToken", "old");
        {
            // Lives only for the one failing write; the later write of AfterDiskFull needs the
            // normal limit back.
            FileSizeLimit full(256 * 1024);
            settings.SetString("AccountToken", secret);
        }
        const std::vector<std::string> errors = ErrorsIn(capture);
        // An ASSERT, because the next line reads errors[0] and must not run on an empty list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("AccountToken"), std::string::npos) << errors[0];
        EXPECT_FALSE(capture.Contains("hunter2"));
        EXPECT_EQ(settings.GetString("AccountToken"), "old");

        // One failed write must not leave the store stuck, for instance inside an unfinished
        // transaction.
        settings.SetInt("AfterDiskFull", 3);
        EXPECT_EQ(settings.GetInt("AfterDiskFull"), 3);
    }
    // Drops the expected error so that the last check covers the reopening alone.
    capture.Clear();
    Settings reopened(file);
    EXPECT_EQ(reopened.GetString("AccountToken"), "old");
    EXPECT_EQ(reopened.GetInt("AfterDiskFull"), 3);
    EXPECT_EQ(ErrorsIn(capture), std::vector<std::string>{});
}

TEST(SettingsBatchTest, TheWritesOfABatchAreSavedTogether) {
    TempDir dir;
    const std::string file = (dir.path / "settings.db").string();
    LogCapture capture;
    {
        Settings settings(file);
        // Stored before the batch, so that the delete inside it has something to remove.
        settings.SetString("Dropped", "x");
        settings.Batch([&] {
            settings.SetFloat("Tip", 12.5f);
            settings.SetInt("Mistakes", 4);
            settings.SetString("Name", "Olena");
            settings.DeleteKey("Dropped");
            // Reads inside a batch see its writes.
            EXPECT_EQ(settings.GetInt("Mistakes"), 4);
            // The nested batch joins the outer one; its value is checked after reopening along
            // with the others.
            settings.Batch([&] { settings.SetInt("Nested", 1); });
        });
    }
    Settings reopened(file);
    EXPECT_EQ(reopened.GetFloat("Tip"), 12.5f);
    EXPECT_EQ(reopened.GetInt("Mistakes"), 4);
    EXPECT_EQ(reopened.GetString("Name"), "Olena");
    EXPECT_EQ(reopened.GetInt("Nested"), 1);
    EXPECT_FALSE(reopened.HasKey("Dropped"));
    EXPECT_EQ(ErrorsIn(capture), std::vector<std::string>{});
}

// One way for a batch to fail. The test calls `arm` after opening the store, runs `failingWrite`
// in the middle of a batch, and drops the guard before it checks that the store works again.
struct BatchFailure {
    const char* name;
    // Makes writes to `file` fail while the returned guard lives.
    std::function<std::shared_ptr<void>(const fs::path& file)> arm;
    std::function<void(Settings& settings)> failingWrite;
    // Whether the failure shows at the write itself, so that the later writes are skipped.
    bool failsAtTheWrite;
};

const std::vector<BatchFailure>& BatchFailures() {
    static const std::vector<BatchFailure> failures = {
        // The batch's pages stay in memory until the commit, which then finds the disk full.
        {"disk full at the commit",
         [](const fs::path&) {
             // A shared_ptr<void> made from a typed one keeps the original deleter, so
             // ~FileSizeLimit still runs when the last copy goes away.
             return std::shared_ptr<void>(
                 std::make_shared<FileSizeLimit>(static_cast<rlim_t>(256 * 1024)));
         },
         [](Settings& settings) { settings.SetString("Big", std::string(1 << 20, 'b')); }, false},
        // Too big for the page cache, so it spills to the disk at once; SQLite then undoes the
        // whole transaction itself, and a later write would go out on its own.
        {"disk full at the write",
         [](const fs::path&) {
             // The same 256 KiB limit as in the case above; only the size of the value differs, 16
             // MiB instead of 1 MiB, and that moves the failure from the commit to the write.
             return std::shared_ptr<void>(
                 std::make_shared<FileSizeLimit>(static_cast<rlim_t>(256 * 1024)));
         },
         [](Settings& settings) { settings.SetString("Big", std::string(16 << 20, 'b')); }, true},
        // Only the failed statement is undone; the batch must undo the rest.
        {"write refused by the store",
         [](const fs::path& file) {
             // Goes through a second connection while the store is open. The trigger lets other
             // keys pass, and RAISE(ABORT) undoes only the refused statement while the transaction
             // stays open.
             RunSql(file,
                    "CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'Refused' "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
             // A shared_ptr given a deleter calls it even when the pointer is null, so this one
             // serves purely as a scope guard. The path is captured by value because the guard
             // outlives this call.
             return std::shared_ptr<void>(nullptr,
                                          [file](void*) { RunSql(file, "DROP TRIGGER refuse"); });
         },
         [](Settings& settings) { settings.SetInt("Refused", 1); }, true},
    };
    return failures;
}

TEST(SettingsBatchTest, AFailedWriteLeavesEveryValueOfTheBatchAsItWas) {
    for (const BatchFailure& failure : BatchFailures()) {
        SCOPED_TRACE(failure.name);
        TempDir dir;
        const fs::path file = dir.path / "settings.db";
        LogCapture capture;
        {
            Settings settings(file.string());
            settings.SetFloat("Tip", 1.5f);
            settings.SetInt("Mistakes", 3);
            {
                // The guard has to cover the whole Batch call and not just the failing write,
                // since the first case fails only when the batch commits at its end.
                const std::shared_ptr<void> armed = failure.arm(file);
                settings.Batch([&] {
                    settings.SetFloat("Tip", 9.5f);
                    failure.failingWrite(settings);
                    // This write and the next are valid in themselves. They come after the failing
                    // one to show that the batch doesn't save them on their own.
                    settings.SetInt("Mistakes", 7);
                    settings.SetInt("New", 1);
                });
            }
            // First checked on the open store, then again after reopening, so that neither the
            // object nor the file may keep half of the batch.
            EXPECT_EQ(settings.GetFloat("Tip"), 1.5f);
            EXPECT_EQ(settings.GetInt("Mistakes"), 3);
            EXPECT_FALSE(settings.HasKey("New"));
            const std::vector<std::string> errors = ErrorsIn(capture);
            ASSERT_FALSE(errors.empty());
            // The failing write may log an error of its own first, so only the newest message has
            // to mention the batch.
            EXPECT_NE(errors.back().find("batch"), std::string::npos) << errors.back();
            // When the write itself fails, the later write to 'Mistakes' is skipped and logged.
            // With the failure at the commit, the writes had seemed to work, so no such message
            // may appear.
            EXPECT_EQ(capture.ContainsError("did not save 'Mistakes'"), failure.failsAtTheWrite);

            capture.Clear();
            // A plain write and then a new batch both have to succeed, which shows that the failed
            // batch left no state behind.
            settings.SetInt("AfterTheBatch", 2);
            settings.Batch([&] { settings.SetInt("NextBatch", 3); });
            EXPECT_EQ(ErrorsIn(capture), std::vector<std::string>{});
        }
        Settings reopened(file.string());
        EXPECT_EQ(reopened.GetFloat("Tip"), 1.5f);
        EXPECT_EQ(reopened.GetInt("Mistakes"), 3);
        // "New" is written in each case, "Big" and "Refused" only in their own; elsewhere those
        // two are absent anyway.
        for (const char* absent : {"New", "Big", "Refused"}) {
            EXPECT_FALSE(reopened.HasKey(absent)) << absent;
        }
        EXPECT_EQ(reopened.GetInt("AfterTheBatch"), 2);
        EXPECT_EQ(reopened.GetInt("NextBatch"), 3);
        EXPECT_EQ(ErrorsIn(capture), std::vector<std::string>{});
    }
}

TEST(SettingsBatchTest, AnExceptionUndoesTheBatchAndItsNestedBatchesAndPassesOn) {
    TempDir dir;
    const std::string file = (dir.path / "settings.db").string();
    Settings settings(file);
    settings.SetInt("Mistakes", 3);
    EXPECT_THROW(settings.Batch([&] {
        settings.SetInt("Mistakes", 7);
        // This inner batch finishes normally before the throw, yet its value has to vanish: a
        // nested batch doesn't commit by itself.
        settings.Batch([&] { settings.SetInt("Inner", 1); });
        throw std::runtime_error("the caller gave up");
    }),
                 std::runtime_error);
    EXPECT_EQ(settings.GetInt("Mistakes"), 3);
    EXPECT_FALSE(settings.HasKey("Inner"));
    settings.SetInt("Later", 1);
    // A second store reads the file while the first is still open. It can see the value only if
    // the write was committed and isn't waiting in a transaction left over from the batch.
    EXPECT_EQ(Settings(file).GetInt("Later"), 1);
}

// Makes a real store holding enough rows to span several pages.
void MakeFilledStore(const fs::path& file) {
    // The values alone take 300 * 200 = 60000 bytes. The store closes when the function returns,
    // so callers can then change the file directly.
    Settings settings(file.string());
    for (int i = 0; i < 300; ++i) {
        settings.SetString("row " + std::to_string(i),
                           std::string(200, static_cast<char>('a' + i % 26)));
    }
}

// `make` gets a path in an existing folder and leaves a file there that Settings should refuse to
// use.
struct BrokenStore {
    const char* name;
    std::function<void(const fs::path&)> make;
};

const std::vector<BrokenStore>& BrokenStores() {
    static const std::vector<BrokenStore> stores = {
        {"short garbage", [](const fs::path& f) { WriteBytes(f, "not a database\n"); }},
        {"garbage bytes",
         [](const fs::path& f) {
             // The fixed seed gives the same bytes on each run, so a failure can be repeated.
             std::mt19937 rng(7);
             std::string bytes(20000, '\0');
             for (char& c : bytes) {
                 c = static_cast<char>(rng());
             }
             WriteBytes(f, bytes);
         }},
        {"garbage beside a garbage write-ahead log",
         [](const fs::path& f) {
             WriteBytes(f, std::string(8192, 'x'));
             WriteBytes(f.string() + "-wal", std::string(5000, 'w'));
             WriteBytes(f.string() + "-shm", std::string(32768, 'm'));
         }},
        {"truncated database",
         [](const fs::path& f) {
             MakeFilledStore(f);
             // The header at the start survives. The extra 100 bytes put the cut inside a page
             // instead of on a page boundary.
             fs::resize_file(f, fs::file_size(f) / 2 + 100);
         }},
        {"damaged pages behind a good header",
         [](const fs::path& f) {
             MakeFilledStore(f);
             std::string bytes = ReadBytes(f);
             // The first 4096 bytes stay intact. After that, bytes 4096, 4193, 4290 and so on are
             // changed; XOR with a nonzero value alters each of them for certain.
             for (std::size_t i = 4096; i < bytes.size(); i += 97) {
                 bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
             }
             WriteBytes(f, bytes);
         }},
        {"database of another program",
         [](const fs::path& f) {
             // A sound SQLite file, but without a settings table.
             RunSql(f,
                    "CREATE TABLE scores (id INTEGER PRIMARY KEY, name TEXT);"
                    "INSERT INTO scores (name) VALUES ('someone');");
         }},
        {"wrong free page count in a good header",
         [](const fs::path& f) {
             // Only a structural check notices: every read still works.
             MakeFilledStore(f);
             std::string bytes = ReadBytes(f);
             // SQLite keeps the number of free pages as four big-endian bytes from offset 36, so
             // offset 39 is the lowest byte and the header now claims 5 free pages.
             bytes[36 + 3] = 5;
             WriteBytes(f, bytes);
         }},
        {"settings table with an index",
         [](const fs::path& f) {
             // An ordinary table with a TEXT primary key gets an automatic index from SQLite,
             // which the WITHOUT ROWID table of the next case doesn't.
             RunSql(f,
                    "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);"
                    "INSERT INTO settings VALUES ('Volume', '0.5');");
         }},
        {"settings table of another shape",
         [](const fs::path& f) {
             RunSql(f,
                    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value TEXT) "
                    "WITHOUT ROWID;"
                    "INSERT INTO settings VALUES ('Volume', '0.5');");
         }},
        {"settings table beside other tables",
         [](const fs::path& f) {
             // The rows are intact and readable here; the additional table alone is reason enough
             // to replace the store.
             MakeFilledStore(f);
             RunSql(f, "CREATE TABLE extra (x);");
         }},
    };
    return stores;
}

TEST(SettingsCorruptTest, UnreadableStoreIsMovedAsideAndReplaced) {
    for (const BrokenStore& broken : BrokenStores()) {
        SCOPED_TRACE(broken.name);
        TempDir dir;
        const fs::path file = dir.path / "settings.db";
        broken.make(file);
        // Read before Settings opens the file, because opening it moves these files away. The
        // empty suffix stands for the store file itself.
        std::vector<std::pair<std::string, std::string>> oldFiles;  // suffix, bytes
        for (const char* suffix : {"", "-wal", "-shm"}) {
            if (fs::exists(file.string() + suffix)) {
                oldFiles.emplace_back(suffix, ReadBytes(file.string() + suffix));
            }
        }

        LogCapture capture;
        {
            Settings settings(file.string());
            const std::vector<std::string> errors = ErrorsIn(capture);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("replaced"), std::string::npos) << errors[0];
            // The message has to stay on one line, even if its cause came from SQLite.
            EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];

            const std::vector<fs::path> aside = AsideFiles(file);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];
            // The companions must move along under the new name with their suffix attached,
            // because a write-ahead log belongs to the database beside it.
            for (const auto& [suffix, bytes] : oldFiles) {
                // The shared-memory index is rebuilt by any reader; only its move matters.
                EXPECT_TRUE(suffix == "-shm" ? fs::exists(aside[0].string() + suffix)
                                             : ReadBytes(aside[0].string() + suffix) == bytes)
                    << "moved file" << suffix << " lost its old bytes";
            }

            // The replacement starts empty: "Volume" was in two of the broken files and "row 1" in
            // those built from a filled store.
            EXPECT_FALSE(settings.HasKey("Volume"));
            EXPECT_FALSE(settings.HasKey("row 1"));
            settings.SetFloat("Volume", 0.25f);
        }
        capture.Clear();
        Settings reopened(file.string());
        EXPECT_EQ(reopened.GetFloat("Volume"), 0.25f);
        EXPECT_EQ(ErrorsIn(capture), std::vector<std::string>{});
        // The second opening finds a good store, so it must not move anything aside again.
        EXPECT_EQ(AsideFiles(file).size(), 1u);
    }
}

TEST(SettingsCorruptTest, EarlierCopyWithTheSameNameIsKept) {
    TempDir dir;
    const fs::path file = dir.path / "settings.db";
    // Taken names for this second and the next few, so the new copy needs a counter
    // whenever it is made.
    std::vector<fs::path> earlier;
    const std::time_t now = std::time(nullptr);
    // Takes five names, from the current second to four seconds later, so a slow start still meets
    // a taken name.
    for (std::time_t t = now; t < now + 5; ++t) {
        std::tm utc{};
        gmtime_r(&t, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
        earlier.push_back(file.string() + ".corrupt-" + stamp);
        WriteBytes(earlier.back(), "earlier copy");
    }
    WriteBytes(file, "newly broken");

    LogCapture capture;
    Settings settings(file.string());
    EXPECT_TRUE(capture.ContainsError("replaced"));
    for (const fs::path& path : earlier) {
        EXPECT_EQ(ReadBytes(path), "earlier copy") << path;
    }
    const std::vector<fs::path> aside = AsideFiles(file);
    // The pattern matches names with and without a counter, so this expects the 5 earlier copies
    // plus 1 new one.
    ASSERT_EQ(aside.size(), earlier.size() + 1);
    int newCopies = 0;
    for (const fs::path& path : aside) {
        // The new copy is found by its content, so the test doesn't depend on which counter was
        // chosen.
        newCopies += ReadBytes(path) == "newly broken" ? 1 : 0;
    }
    EXPECT_EQ(newCopies, 1);
}

// `make` puts an obstacle into the test's folder and returns the store path that runs into it.
struct UnopenablePath {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;
};

TEST(SettingsUnopenableTest, FallsBackToMemoryForTheSession) {
    const std::vector<UnopenablePath> paths = {
        {"under a regular file",
         [](const fs::path& dir) {
             // Folders can't be created below a regular file, so the store's parent folder can't
             // come into being.
             WriteBytes(dir / "plain.txt", "text");
             return dir / "plain.txt" / "sub" / "settings.db";
         }},
        {"a folder",
         [](const fs::path& dir) {
             // The store's own name is taken by a folder. The file inside will show whether that
             // folder was emptied or moved.
             fs::create_directories(dir / "settings.db");
             WriteBytes(dir / "settings.db" / "keep.txt", "keep");
             return dir / "settings.db";
         }},
    };
    for (const UnopenablePath& unopenable : paths) {
        SCOPED_TRACE(unopenable.name);
        TempDir dir;
        const fs::path file = unopenable.make(dir.path);
        LogCapture capture;
        {
            Settings settings(file.string());
            const std::vector<std::string> errors = ErrorsIn(capture);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("memory"), std::string::npos) << errors[0];
            // The requested path is still reported, although the values are now held in memory.
            EXPECT_EQ(settings.FilePath(), file.string());

            EXPECT_EQ(settings.GetInt("Level", 4), 4);
            settings.SetInt("Level", 9);
            settings.SetString("Name", "Ana");
            EXPECT_EQ(settings.GetInt("Level", 4), 9);
            EXPECT_EQ(settings.GetString("Name"), "Ana");
            settings.DeleteKey("Name");
            EXPECT_FALSE(settings.HasKey("Name"));
            // Still only the error from opening: the writes and the delete above added none.
            EXPECT_EQ(ErrorsIn(capture).size(), 1u) << "writes in memory must succeed";
        }
        // A path that can't be opened is not a damaged store, so nothing may be moved aside.
        EXPECT_TRUE(AsideFiles(dir.path / "settings.db").empty());
        // True only for the second case; in the first, nothing named settings.db exists in this
        // folder.
        if (fs::is_directory(dir.path / "settings.db")) {
            EXPECT_EQ(ReadBytes(dir.path / "settings.db" / "keep.txt"), "keep");
        }
    }
}

}  // namespace
}  // namespace engine
