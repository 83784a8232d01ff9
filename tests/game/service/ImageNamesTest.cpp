/*
 * Checks how picture names sent by the service become file names in the cache folder and values in
 * a request's query. Two tables drive the first half: names that are kept as they are, and names
 * that must be mapped to something else. Their tests also write real files and count them, so two
 * names that landed on one file would show as a missing one. The rest covers the file names of an
 * earlier version, the choice of PNG as stored format and the percent-encoding.
 */
#include "game/service/ImageNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "support/TempDir.h"

namespace {

// As many bytes as a file name may have: "x" and two-byte Cyrillic letters.
std::string LongestFileName() {
    // Each added letter takes two bytes in UTF-8, so the length runs 1, 3, 5 and so on. It ends
    // exactly on the limit when the limit is odd; with an even one the loop would go a byte past
    // it.
    std::string name = "x";
    while (name.size() < ImageNames::maxFileNameBytes) {
        name += "ж";
    }
    return name;
}

// Names that can be one file name each, so they are cached under themselves.
const std::vector<std::string> ownNames = {
    "tea.png",
    "Green_Tea-2.JPG",
    "a",
    "noextension",
    "x.tar.gz",
    "a..b.png",
    "tea.",
    "name with spaces.png",
    "кава.png",
    "Борщ український.jpg",
    "Green tea (hot) & lemon+mint, 50%.JPG",
    "tea.png\n",
    "~",
    "~tea.png",
    "~0123456789abcdef!.png",
    "~0123456789ABCDEF.png",
    std::string(200, 'a') + ".png",
    LongestFileName(),
};

TEST(ImageNames, NamesThatCanBeOneFileNameAreTheirOwnFileName) {
    testsupport::TempDir folder;
    for (const std::string& name : ownNames) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_EQ(ImageNames::CacheFileName(name), name);
        ASSERT_TRUE(
            engine::Files::WriteBytes((folder.path / name).string(), std::vector<std::uint8_t>{1}));
    }
    // Every name needs a file of its own: if two shared one, the second write would replace the
    // first and the count would fall short.
    std::size_t written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        written += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(written, ownNames.size());
}

// Names that must be mapped. The explicit length 12 keeps the zero byte and the ".jpg" after it (7
// + 1 + 4 bytes); from the literal alone the string would end at "tea.png". Taking 3 from the byte
// limit and adding the 4 bytes of ".png" gives a name one byte too long.
const std::vector<std::string> hostileNames = {
    "../escape.png",
    "../../../../etc/passwd",
    "/etc/passwd",
    "/tmp/absolute.jpg",
    "sub/folder/tea.png",
    "..\\..\\windows.jpg",
    "C:\\pictures\\tea.png",
    std::string("tea.png\0.jpg", 12),
    std::string("\0", 1),
    LongestFileName() + "ж",
    std::string(ImageNames::maxFileNameBytes - 3, 'a') + ".png",
    std::string(5000, 'b') + ".jpg",
    std::string(300, '/'),
    ".",
    "..",
    "...",
    ".hidden.png",
    "",
    // Shaped like mapped names, so they cannot take the file of another name.
    "~0123456789abcdef.png",
    "~0123456789abcdef",
    "tea.png/..",
    "a/b.verylongextension",
    "a./b",
};

TEST(ImageNames, HostileNamesStayInsideTheFolder) {
    testsupport::TempDir outer;
    // The cache folder lies one level inside the temporary one, so a file that climbed out by a
    // single ".." would still be found by the walk over the outer folder.
    const std::filesystem::path folder = outer.path / "MealCacheFolder";
    std::filesystem::create_directories(folder);
    for (const std::string& name : hostileNames) {
        // PrintToString escapes zero bytes and other control characters, which could cut or garble
        // the failure message if printed raw.
        SCOPED_TRACE(testing::PrintToString(name));
        const std::string file = ImageNames::CacheFileName(name);
        // Must stop here on an empty result, because front() on an empty string is undefined.
        ASSERT_FALSE(file.empty());
        // The result has to stay short however long the input is, as with the name of 5004 bytes.
        EXPECT_LE(file.size(), 64u);
        // Built with length 3 so that the zero byte itself is one of the characters searched for.
        EXPECT_EQ(file.find_first_of(std::string("/\\\0", 3)), std::string::npos);
        EXPECT_NE(file.front(), '.');
        ASSERT_TRUE(
            engine::Files::WriteBytes((folder / file).string(), std::vector<std::uint8_t>{1}));
    }
    // One file per name, every one of them directly in the folder and nothing beside it.
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(outer.path)) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(entry.path().parent_path(), folder);
            written.insert(entry.path().filename().string());
        }
    }
    EXPECT_EQ(written.size(), hostileNames.size());
}

// Mapping keeps a short, plain extension together with its case and drops an overlong one. Finding
// ".png" in the result for the name with the zero byte would mean that the name had been cut there
// like a C string.
TEST(ImageNames, MappedNamesKeepAPlainExtensionAndAreStable) {
    EXPECT_TRUE(ImageNames::CacheFileName("../escape.png").ends_with(".png"));
    EXPECT_TRUE(ImageNames::CacheFileName("a/b.JPG").ends_with(".JPG"));
    EXPECT_EQ(ImageNames::CacheFileName("a/b.verylongextension").find('.'), std::string::npos);
    EXPECT_EQ(ImageNames::CacheFileName(std::string("tea.png\0.jpg", 12)).find(".png"),
              std::string::npos);
    EXPECT_EQ(ImageNames::CacheFileName(".."), ImageNames::CacheFileName(".."));
    // Both end in the same file name, so the mapping has to depend on the whole text; otherwise
    // two different pictures would share one cache file.
    EXPECT_NE(ImageNames::CacheFileName("a/tea.png"), ImageNames::CacheFileName("b/tea.png"));
}

// A mapped name never takes the file of a name kept as it is, whatever the service sends.
TEST(ImageNames, MappedNamesAreNeverNamesKeptAsTheyAre) {
    // A mapped name could itself be sent by the service, so it is put through the mapping again
    // and has to change.
    for (const std::string& name : hostileNames) {
        const std::string file = ImageNames::CacheFileName(name);
        EXPECT_NE(ImageNames::CacheFileName(file), file) << testing::PrintToString(name);
    }
}

struct EarlierNameCase {
    const char* name;
    const char* earlier;  // as an earlier version cached it; nullptr: under the same name as now
};

// The earlier names are those an installed earlier version wrote.
TEST(ImageNames, EarlierCacheFileNameIsTheHashedNameOfNamesNowKeptAsTheyAre) {
    // An earlier name exists only where the treatment changed. "tea.png" was kept as it is before
    // and still is, and "../escape.png" is mapped now too, so both expect nullptr.
    const EarlierNameCase cases[] = {
        {"кава.png", "~4ceff377e8ca4648.png"},
        {"Борщ український.jpg", "~aa598703d7765756.jpg"},
        {"name with spaces.png", "~4d9f8f4419c36b40.png"},
        {"Green tea (hot).JPG", "~a5960014d9aa7759.JPG"},
        {"tea.png", nullptr},
        {"Green_Tea-2.JPG", nullptr},
        {"../escape.png", nullptr},
        {".hidden.png", nullptr},
        {"", nullptr},
    };
    for (const EarlierNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> earlier = ImageNames::EarlierCacheFileName(c.name);
        if (c.earlier == nullptr) {
            EXPECT_EQ(earlier, std::nullopt);
        } else {
            EXPECT_EQ(earlier, std::optional<std::string>(c.earlier));
            EXPECT_NE(*earlier, ImageNames::CacheFileName(c.name));
        }
    }
}

struct FormatCase {
    const char* name;
    bool png;
};

// The ending is compared exactly: other case, a trailing space or a further extension make it
// false, while ".png" with nothing before it is still true.
TEST(ImageNames, OnlyTheExactPngExtensionIsStoredAsPng) {
    const FormatCase cases[] = {
        {"tea.png", true},  {".png", true},         {"../x.png", true},  {"tea.PNG", false},
        {"tea.Png", false}, {"tea.jpg", false},     {"tea.jpeg", false}, {"tea", false},
        {"png", false},     {"tea.png.jpg", false}, {"tea.png ", false}, {"", false},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(ImageNames::IsPngName(c.name), c.png) << c.name;
    }
}

TEST(ImageNames, QueryValueEncodesAllButUnreservedCharacters) {
    // Encoding works on bytes: the four Cyrillic letters below take two bytes each and become
    // eight escapes. The plus sign is escaped as well, since servers commonly read a bare one in a
    // query as a space.
    EXPECT_EQ(ImageNames::QueryValue("Green_Tea-2.png~"), "Green_Tea-2.png~");
    EXPECT_EQ(ImageNames::QueryValue("a b&c=d/e?f#g+h%"), "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%25");
    EXPECT_EQ(ImageNames::QueryValue("кава"), "%D0%BA%D0%B0%D0%B2%D0%B0");
    EXPECT_EQ(ImageNames::QueryValue(std::string("\0\n", 2)), "%00%0A");
    EXPECT_EQ(ImageNames::QueryValue(""), "");
}

}  // namespace
