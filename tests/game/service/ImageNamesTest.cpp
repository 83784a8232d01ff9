#include "game/service/ImageNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "support/TempDir.h"

namespace {

TEST(ImageNames, PlainNamesAreTheirOwnFileName) {
    for (const std::string& name : std::vector<std::string>{
             "tea.png", "Green_Tea-2.JPG", "a", "noextension", "x.tar.gz", "a..b.png", "tea.",
             std::string(ImageNames::maxPlainNameLength - 4, 'a') + ".png"}) {
        EXPECT_EQ(ImageNames::CacheFileName(name), name);
    }
}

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
    std::string(ImageNames::maxPlainNameLength - 3, 'a') + ".png",
    std::string(5000, 'b') + ".jpg",
    std::string(300, '/'),
    ".",
    "..",
    "...",
    ".hidden.png",
    "",
    "name with spaces.png",
    "кава.png",
    "tea.png\n",
    "~",
    "tea.png/..",
    "a/b.verylongextension",
    "a./b",
};

TEST(ImageNames, HostileNamesStayInsideTheFolder) {
    testsupport::TempDir outer;
    const std::filesystem::path folder = outer.path / "MealCacheFolder";
    std::filesystem::create_directories(folder);
    for (const std::string& name : hostileNames) {
        SCOPED_TRACE(testing::PrintToString(name));
        const std::string file = ImageNames::CacheFileName(name);
        ASSERT_FALSE(file.empty());
        EXPECT_LE(file.size(), 64u);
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

TEST(ImageNames, MappedNamesKeepAPlainExtensionAndAreStable) {
    EXPECT_TRUE(ImageNames::CacheFileName("../escape.png").ends_with(".png"));
    EXPECT_TRUE(ImageNames::CacheFileName("a/b.JPG").ends_with(".JPG"));
    EXPECT_EQ(ImageNames::CacheFileName("a/b.verylongextension").find('.'), std::string::npos);
    EXPECT_EQ(ImageNames::CacheFileName(std::string("tea.png\0.jpg", 12)).find(".png"),
              std::string::npos);
    EXPECT_EQ(ImageNames::CacheFileName(".."), ImageNames::CacheFileName(".."));
    EXPECT_NE(ImageNames::CacheFileName("a/tea.png"), ImageNames::CacheFileName("b/tea.png"));
}

// A mapped name never takes the file of a plain name, whatever the service sends.
TEST(ImageNames, MappedNamesAreNeverPlainNames) {
    for (const std::string& name : hostileNames) {
        const std::string file = ImageNames::CacheFileName(name);
        EXPECT_NE(ImageNames::CacheFileName(file), file) << testing::PrintToString(name);
    }
}

struct FormatCase {
    const char* name;
    bool png;
};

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
    EXPECT_EQ(ImageNames::QueryValue("Green_Tea-2.png~"), "Green_Tea-2.png~");
    EXPECT_EQ(ImageNames::QueryValue("a b&c=d/e?f#g+h%"), "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%25");
    EXPECT_EQ(ImageNames::QueryValue("кава"), "%D0%BA%D0%B0%D0%B2%D0%B0");
    EXPECT_EQ(ImageNames::QueryValue(std::string("\0\n", 2)), "%00%0A");
    EXPECT_EQ(ImageNames::QueryValue(""), "");
}

}  // namespace
