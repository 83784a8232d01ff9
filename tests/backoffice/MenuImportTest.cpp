/*
 * Runs ImportMenu against a MenuStore and reads the outcome back through Load, FindPicture,
 * Revision and Empty. The fixture lays out a folder of pictures when it is constructed, and a test
 * then writes a menu document, spoils or changes what it needs, and imports. The rule behind the
 * tests is that an import lands whole or leaves the store as it was. The fixture is parameterised
 * by the kind of store, so the same expectations hold for the different databases.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "backoffice/MenuImport.h"
#include "backoffice/support/StoreTest.h"
#include "backoffice/support/TestPictures.h"
#include "engine/pictures/PictureCodec.h"

namespace {

using backoffice::ImportMenu;
using backoffice::MenuStore;
using nlohmann::json;

// The stream is a temporary, so the file is flushed and closed when the statement ends. An import
// that follows at once therefore reads complete bytes.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class MenuImportTest : public backofficetest::StoreTest {
protected:
    // The body may use images because default member initialisers have run by then, and the folder
    // it is built from belongs to the base class, which is constructed earlier still. All of this
    // happens before SetUp, so a test can overwrite these files freely.
    MenuImportTest() {
        std::filesystem::create_directories(images);
        WritePicture("tea.png", backofficetest::SolidPicture(8, 4, 0, 128, 0));
        WriteBytes(images / "cake.jpg",
                   *engine::EncodeJpeg(backofficetest::SolidPicture(6, 6, 200, 100, 50)));
        WritePicture("drinks.png", backofficetest::SolidPicture(2, 2, 0, 0, 255));
    }

    void WritePicture(const std::string& name, const engine::Picture& picture) {
        WriteBytes(images / name, *engine::EncodePng(picture));
    }

    std::string WriteMenu(const json& menu) {
        const std::string path = (folder.path / "menu.json").string();
        std::ofstream(path) << menu.dump(2);
        return path;
    }

    // The brace depth matters to nlohmann::json: in menuItemsPairs the outer pair makes an array,
    // the next an object and the inner one a key with its value. One level less would give an
    // object instead of a list. Tea's pair carries just the id 11, which leaves the name to be
    // filled in from the Cake meal.
    static json Menu(const std::string& cakeImage = "cake.jpg") {
        return json::array({{{"id", 1},
                             {"name", "Drinks"},
                             {"image", "drinks.png"},
                             {"index", 1},
                             {"apperanceFrequency", 1},
                             {"menuItems",
                              {{{"id", 10},
                                {"name", "Tea"},
                                {"image", "tea.png"},
                                {"price", 2},
                                {"cookingTime", 5},
                                {"menuItemsPairs", {{{"id", 11}}}}},
                               {{"id", 11},
                                {"name", "Cake"},
                                {"image", cakeImage},
                                {"price", 4.5},
                                {"cookingTime", 12}}}}}});
    }

    void SetUp() override {
        StoreTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one still
        // continues. Without the check a skipped store would be opened anyway.
        if (!IsSkipped()) {
            database.emplace(location);
            store.emplace(*database);
        }
    }

    std::filesystem::path images = folder.path / "images";
    // The store is built from the database, so it is declared after it and destroyed before it.
    std::optional<backoffice::Database> database;
    std::optional<MenuStore> store;
};

TEST_P(MenuImportTest, StoresTheMenuAndItsPictures) {
    const backoffice::ImportResult result = ImportMenu(*store, WriteMenu(Menu()), images.string());
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    EXPECT_EQ(result.categories, 1u);
    EXPECT_EQ(result.meals, 2u);
    // One category picture plus one for each of the two meals.
    EXPECT_EQ(result.pictures, 3u);

    const json loaded = backoffice::MenuToJson(store->Load().menu);
    // The expected side goes through the parser and MenuToJson as well, because the raw document
    // lacks what parsing adds, such as the names of pairs.
    EXPECT_EQ(loaded, backoffice::MenuToJson(backoffice::ParseMenuDocument(Menu().dump()).menu));
    EXPECT_EQ(loaded[0]["menuItems"][0]["menuItemsPairs"][0]["name"], "Cake");

    std::ifstream tea(images / "tea.png", std::ios::binary);
    const std::vector<std::uint8_t> teaBytes((std::istreambuf_iterator<char>(tea)), {});
    const std::optional<backoffice::StoredPicture> stored = store->FindPicture("tea.png");
    ASSERT_TRUE(stored);
    // Pictures are stored byte for byte as they were in the folder, not encoded again.
    EXPECT_EQ(stored->bytes, teaBytes);
    EXPECT_EQ(stored->revision, store->Revision());
    EXPECT_FALSE(store->FindPicture("coffee.png"));
    // This path would lead to a real file on disk, but a lookup matches stored names and does not
    // resolve paths.
    EXPECT_FALSE(store->FindPicture("../images/tea.png"));
}

TEST_P(MenuImportTest, MissingPicturesAreNamedAndNothingIsImported) {
    ASSERT_TRUE(ImportMenu(*store, WriteMenu(Menu()), images.string()).errors.empty());
    const json before = backoffice::MenuToJson(store->Load().menu);
    const std::int64_t revision = store->Revision();

    json changed = Menu("gone.jpg");
    changed[0]["name"] = "Renamed";
    changed[0]["image"] = "also-gone.png";
    const backoffice::ImportResult result = ImportMenu(*store, WriteMenu(changed), images.string());
    // Both absent files are gathered into a single error, so whoever imports sees the full list at
    // once.
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find("also-gone.png, gone.jpg"), std::string::npos)
        << result.errors[0];
    EXPECT_EQ(backoffice::MenuToJson(store->Load().menu), before);
    EXPECT_EQ(store->Revision(), revision);
    // The refused document no longer mentions drinks.png, so finding it shows that the earlier
    // pictures survived along with the earlier menu.
    EXPECT_TRUE(store->FindPicture("drinks.png"));
}

TEST_P(MenuImportTest, RefusesPicturesThatDoNotDecodeOrAreTooLarge) {
    WriteBytes(images / "cake.jpg", {0xff, 0xd8, 0xff, 0x00, 0x01});
    // One pixel over the limit of 4096 in width and a single pixel high: the side alone is
    // refused, while the picture stays tiny to make.
    WritePicture("tea.png",
                 backofficetest::SolidPicture(backoffice::kMaxStoredPictureSide + 1, 1, 0, 0, 0));
    const backoffice::ImportResult result = ImportMenu(*store, WriteMenu(Menu()), images.string());
    // Checking goes on after the first bad picture, and the errors follow the order of the meals
    // in the menu.
    ASSERT_EQ(result.errors.size(), 2u);
    EXPECT_NE(result.errors[0].find("tea.png is 4097x1 pixels"), std::string::npos)
        << result.errors[0];
    EXPECT_NE(result.errors[1].find("cake.jpg cannot be read"), std::string::npos)
        << result.errors[1];
    EXPECT_TRUE(store->Empty());
}

TEST_P(MenuImportTest, InvalidDocumentOrFolderImportsNothing) {
    json bad = Menu();
    bad[0]["menuItems"][1]["price"] = "free";
    EXPECT_FALSE(ImportMenu(*store, WriteMenu(bad), images.string()).errors.empty());
    EXPECT_FALSE(
        ImportMenu(*store, WriteMenu(Menu()), (folder.path / "none").string()).errors.empty());
    EXPECT_FALSE(
        ImportMenu(*store, (folder.path / "none.json").string(), images.string()).errors.empty());
    EXPECT_TRUE(store->Empty());
}

TEST_P(MenuImportTest, ANewMenuReplacesTheOldOneWhole) {
    ASSERT_TRUE(ImportMenu(*store, WriteMenu(Menu()), images.string()).errors.empty());
    const std::int64_t first = store->Revision();
    json smaller = Menu();
    // Cake goes, and Tea's pair with it, since that pair points at id 11 and would otherwise name
    // a meal the document no longer has.
    smaller[0]["menuItems"].erase(1);
    smaller[0]["menuItems"][0]["menuItemsPairs"] = json::array();
    ASSERT_TRUE(ImportMenu(*store, WriteMenu(smaller), images.string()).errors.empty());
    const backoffice::StoredMenu stored = store->Load();
    EXPECT_GT(stored.revision, first);
    EXPECT_EQ(stored.revision, store->Revision());
    const backoffice::Menu& menu = stored.menu;
    ASSERT_EQ(menu.categories.size(), 1u);
    ASSERT_EQ(menu.categories[0].menuItems.size(), 1u);
    // cake.jpg still lies in the images folder. It is gone from the store because the new menu
    // does not use it.
    EXPECT_FALSE(store->FindPicture("cake.jpg"));
}

// TEST_P merely registers patterns. They run once they are instantiated with parameters, so this
// line must stay.
BACKOFFICE_ON_EACH_STORE(MenuImportTest);

}  // namespace
