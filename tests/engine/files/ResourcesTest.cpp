/*
 * Tests how Resources turns an extensionless path into a text or picture under its root folder,
 * and how it lists folders. The root is static state, so the fixture points it at a temporary
 * assets folder and resets it afterwards. Tests put real files there, call the loaders or
 * listings, and then check both the value and the log. Paths that would climb out of the root must
 * be refused with a logged error, not merely come back as missing.
 */
#include "engine/files/Resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/pictures/PictureCodec.h"
#include "engine/util/Log.h"
#include "support/TempDir.h"

using engine::Picture;
using engine::ResourceKind;
using engine::Resources;

namespace {

namespace fs = std::filesystem;

// An assets folder of its own under a temporary folder, so a file beside it can stand for
// something outside the assets that must stay out of reach.
class ResourcesTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so root is already a full path here. The
    // folder is created before Resources is pointed at it.
    ResourcesTest() {
        fs::create_directories(root);
        Resources::SetRoot(root.string());
    }
    // The root outlives the fixture because it is static. Without this reset, later tests in the
    // same process would look into a temporary folder that is gone.
    ~ResourcesTest() override { Resources::SetRoot(""); }

    // Creates missing parent folders first, since std::ofstream does not. Binary mode keeps line
    // ends as given, and the temporary stream closes at the end of its statement, so the content
    // is on disk when Put returns.
    void Put(const std::string& relative, const std::string& content) const {
        const fs::path file = root / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    // Fills all four channels of an 8 by 8 picture with the one value, 256 bytes in total. Tests
    // later read the first byte to tell which file was loaded. A failed ASSERT leaves this helper
    // only, not the test that called it.
    void PutPicture(const std::string& relative, std::uint8_t red, bool asJpeg) const {
        const Picture picture(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, red));
        const auto bytes = asJpeg ? engine::EncodeJpeg(picture) : engine::EncodePng(picture);
        ASSERT_TRUE(bytes.has_value());
        Put(relative, std::string(bytes->begin(), bytes->end()));
    }

    // Must stay above root, whose initialiser reads scratch.path; members are built in the order
    // of their declaration.
    testsupport::TempDir scratch;
    fs::path root = scratch.path / "assets";
    engine::LogCapture log;
};

TEST_F(ResourcesTest, TextIsFoundWithoutItsExtensionAndTxtComesFirst) {
    Put("Localization/Languages/text-English.txt", "tip: Thanks!\r\ncurrencySign: $\n");
    Put("Menus/demo.json", R"({"catagories": []})");
    // Both files share the name without extension, so the content tells which one won.
    Put("Menus/both.txt", "from txt");
    Put("Menus/both.json", "from json");
    EXPECT_EQ(Resources::LoadText("Localization/Languages/text-English"),
              "tip: Thanks!\r\ncurrencySign: $\n");
    EXPECT_EQ(Resources::LoadText("Menus/demo"), R"({"catagories": []})");
    EXPECT_EQ(Resources::LoadText("Menus/both"), "from txt");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ResourcesTest, PicturesAreFoundByPathAndPngComesBeforeJpeg) {
    PutPicture("Flags/flag-English.png", 200, false);
    PutPicture("Flags/flag-English.jpg", 40, true);
    PutPicture("Flags/flag-Ukrainian.jpg", 40, true);
    PutPicture("Flags/flag-Polish.jpeg", 120, true);

    const std::optional<Picture> english = Resources::LoadPicture("Flags/flag-English");
    ASSERT_TRUE(english.has_value());
    // 200 can only come from the PNG; the JPEG of the same name was filled with 40.
    EXPECT_EQ(english->pixels.front(), 200);
    const std::optional<Picture> ukrainian = Resources::LoadPicture("Flags/flag-Ukrainian");
    ASSERT_TRUE(ukrainian.has_value());
    EXPECT_EQ(ukrainian->width, 8);
    // JPEG is lossy, so the stored 40 may come back slightly changed and a tolerance of 3 is
    // allowed.
    EXPECT_NEAR(ukrainian->pixels.front(), 40, 3);
    EXPECT_TRUE(Resources::LoadPicture("Flags/flag-Polish").has_value());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ResourcesTest, MissingOrUnreadableResourcesAreLoggedAndEmpty) {
    Put("Flags/flag-Broken.png", "not a picture at all");
    PutPicture("Flags/flag-Only.png", 10, false);
    Put("Texts/only.txt", "text");

    struct Case {
        std::string name;
        // Wrapping each load in a function that returns bool lets text and picture loads, whose
        // optionals differ in type, share one table.
        std::function<bool()> loadsNothing;
        std::string logged;
    };
    // The cases differ in why nothing loads: no such file, a file of the other kind, an extension
    // in the path, content that cannot be decoded, or no path at all. For the extension case,
    // Texts/only.txt does exist on disk and still must not be found under that spelling.
    const std::vector<Case> cases = {
        {"missing text", [] { return !Resources::LoadText("Texts/none"); }, "Texts/none"},
        {"missing picture", [] { return !Resources::LoadPicture("Flags/none"); }, "Flags/none"},
        {"a picture is no text", [] { return !Resources::LoadText("Flags/flag-Only"); },
         "Flags/flag-Only"},
        {"a text is no picture", [] { return !Resources::LoadPicture("Texts/only"); },
         "Texts/only"},
        {"extension given", [] { return !Resources::LoadText("Texts/only.txt"); },
         "Texts/only.txt"},
        {"broken picture", [] { return !Resources::LoadPicture("Flags/flag-Broken"); },
         "does not decode"},
        {"empty path", [] { return !Resources::LoadText(""); }, "empty resource path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        EXPECT_TRUE(c.loadsNothing());
        EXPECT_TRUE(log.ContainsError(c.logged));
    }
}

TEST_F(ResourcesTest, PathsThatLeaveTheAssetsFolderAreRefused) {
    // Real files outside the assets folder that a lax lookup would find.
    std::ofstream(scratch.path / "secret.txt") << "password";
    // Put joins this to the root, so the picture lands beside the assets folder.
    PutPicture("../outside.png", 1, false);
    // Also creates the Localization folder, so the path that goes through it and back up is a real
    // route on disk.
    Put("Localization/inside.txt", "fine");

    // Covers a direct step up, a detour, a bare parent and absolute paths. In the detour, the
    // first .. leads from Localization back to the root and the second leaves it. Absolute paths
    // matter because joining one to a root with std::filesystem's / operator drops the root
    // entirely.
    for (const std::string& path :
         std::vector<std::string>{"../secret", "Localization/../../secret", "..",
                                  (scratch.path / "secret").string(), "/etc/hostname"}) {
        SCOPED_TRACE(path);
        log.Clear();
        EXPECT_EQ(Resources::LoadText(path), std::nullopt);
        // An empty result alone would also fit a plain missing file; the word in the log shows
        // that the path was turned down for where it leads.
        EXPECT_TRUE(log.ContainsError("refused"));
    }
    log.Clear();
    EXPECT_EQ(Resources::LoadPicture("../outside"), std::nullopt);
    EXPECT_TRUE(log.ContainsError("refused"));
    log.Clear();
    EXPECT_TRUE(Resources::ListFolder("../").empty());
    EXPECT_TRUE(log.ContainsError("refused"));

    // Names that merely contain dots are content names like any other.
    Put("Localization/..hidden..txt", "dots");
    // The name asked for ends in a dot, and adding .txt gives ..hidden..txt. A check that searched
    // for two dots anywhere in the path would wrongly refuse it.
    EXPECT_EQ(Resources::LoadText("Localization/..hidden."), "dots");
    EXPECT_EQ(Resources::LoadText("Localization/./inside"), "fine");
}

// Builds one folder with near misses around the real resources: another extension, a file with
// nothing before its extension, a sub-folder and a file one level up. The English flag exists as
// PNG and JPEG but must be listed once, since both share one resource path.
TEST_F(ResourcesTest, ListingGivesSortedResourcePathsOfOneFolderOnly) {
    PutPicture("Localization/Languages/flag-Ukrainian.jpg", 1, true);
    PutPicture("Localization/Languages/flag-English.png", 1, false);
    PutPicture("Localization/Languages/flag-English.jpg", 1, true);
    Put("Localization/Languages/text-English.txt", "a: b");
    Put("Localization/Languages/text-Ukrainian.txt", "a: b");
    Put("Localization/Languages/notes.md", "not a resource");
    Put("Localization/Languages/.png", "no name");
    Put("Localization/Languages/Old/flag-Latin.png", "in a sub-folder");
    Put("Localization/top.txt", "a level up");

    const std::vector<std::string> everything = {
        "Localization/Languages/flag-English", "Localization/Languages/flag-Ukrainian",
        "Localization/Languages/text-English", "Localization/Languages/text-Ukrainian"};
    EXPECT_EQ(Resources::ListFolder("Localization/Languages"), everything);
    // A trailing slash must change nothing, and in particular must not double the slash in the
    // returned paths.
    EXPECT_EQ(Resources::ListFolder("Localization/Languages/"), everything);
    EXPECT_EQ(Resources::ListFolder("Localization/Languages/", ResourceKind::Picture),
              (std::vector<std::string>{"Localization/Languages/flag-English",
                                        "Localization/Languages/flag-Ukrainian"}));
    EXPECT_EQ(Resources::ListFolder("Localization/Languages", ResourceKind::Text),
              (std::vector<std::string>{"Localization/Languages/text-English",
                                        "Localization/Languages/text-Ukrainian"}));
    EXPECT_EQ(Resources::ListFolder("Localization"), std::vector<std::string>{"Localization/top"});
    // The root holds a folder but no files of its own, so the list is empty without an error.
    // Loading an empty path, by contrast, is logged as one.
    EXPECT_TRUE(Resources::ListFolder("").empty());
    EXPECT_TRUE(log.Entries().empty());

    // A folder that does not exist gives the same empty list as one without resources; the log is
    // what tells them apart.
    EXPECT_TRUE(Resources::ListFolder("Localization/Missing").empty());
    EXPECT_TRUE(log.ContainsError("Localization/Missing"));
}

TEST_F(ResourcesTest, TreeListingTakesEveryFolderBelowInOneSortedList) {
    Put("templates/Prefabs/UI/Transition.json", "{}");
    Put("templates/Prefabs/UI/Label.json", "{}");
    Put("templates/Audio/AudioManager.json", "{}");
    Put("templates/Audio/notes.md", "not a resource");
    Put("templates/Prefabs/.json", "no name");
    Put("templates/Root.txt", "at the top");
    Put("elsewhere/Other.json", "{}");

    // Paths are sorted as whole strings across folders, so the file at the top of the tree comes
    // last here: Root sorts after Audio and Prefabs. The file under elsewhere is outside the
    // folder asked for.
    EXPECT_EQ(
        Resources::ListFolderTree("templates", ResourceKind::Text),
        (std::vector<std::string>{"templates/Audio/AudioManager", "templates/Prefabs/UI/Label",
                                  "templates/Prefabs/UI/Transition", "templates/Root"}));
    EXPECT_EQ(Resources::ListFolderTree("templates/Prefabs/"),
              (std::vector<std::string>{"templates/Prefabs/UI/Label",
                                        "templates/Prefabs/UI/Transition"}));
    // Finding nothing of the requested kind in an existing tree is a normal answer and must not be
    // logged.
    EXPECT_TRUE(Resources::ListFolderTree("templates", ResourceKind::Picture).empty());
    EXPECT_TRUE(log.Entries().empty());

    EXPECT_TRUE(Resources::ListFolderTree("../").empty());
    EXPECT_TRUE(log.ContainsError("refused"));
}

TEST_F(ResourcesTest, TheDefaultRootIsTheSourceTreesAssetsFolder) {
    // The fixture's own root is checked first, so the change after the reset below is known to
    // come from that reset.
    EXPECT_EQ(Resources::Root(), root.string());
    Resources::SetRoot("");
    const fs::path byDefault = Resources::Root();
    EXPECT_EQ(byDefault.filename(), "assets");
    // Both the folder beside the build tree and the one known at build time lie in the source
    // tree, next to this engine's own sources.
    EXPECT_TRUE(fs::exists(byDefault.parent_path() / "engine/files/Resources.h")) << byDefault;
}

}  // namespace
