// The back office's menu import on any menu file, against a picture folder and a database that
// live for the whole run: a menu is stored exactly when it is good, stored as read, written out
// as it was read, and what is written the game can read.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "backoffice/Database.h"
#include "backoffice/MenuDocument.h"
#include "backoffice/MenuImport.h"
#include "backoffice/MenuStore.h"
#include "engine/pictures/PictureCodec.h"
#include "fuzz/FuzzSupport.h"
#include "game/service/CatagoryHolder.h"

namespace {

namespace fs = std::filesystem;
using backoffice::Menu;
using backoffice::MenuCategory;
using backoffice::MenuMeal;

void WriteFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    fuzz::Check(static_cast<bool>(out), "the fuzz menu file can be written");
}

// The pictures a menu may name: two good ones, one that does not decode and one too wide.
void WritePictures(const fs::path& folder) {
    fs::create_directories(folder);
    const engine::Picture small(2, 2, std::vector<std::uint8_t>(2 * 2 * 4, 200));
    WriteFile(folder / "tea.png", *engine::EncodePng(small));
    WriteFile(folder / "cake.jpg", *engine::EncodeJpeg(small));
    WriteFile(folder / "broken.png", std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3});
    const int wide = backoffice::kMaxStoredPictureSide + 1;
    const engine::Picture tooWide(wide, 1, std::vector<std::uint8_t>(wide * 4, 0));
    WriteFile(folder / "wide.png", *engine::EncodePng(tooWide));
}

// A folder of the run's own, in memory where the system offers it: on a disk, rewriting the
// menu file and the database for every input waits for the disk, which made runs three times
// slower.
struct ScratchFolder {
    ScratchFolder() {
        std::error_code error;
        const fs::path parent =
            fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (parent / "menu-import-fuzz-XXXXXX").string();
        fuzz::Check(::mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    fs::path path;
};

struct ImportFixture {
    ImportFixture() { WritePictures(pictures); }

    ScratchFolder folder;
    fs::path pictures = folder.path / "pictures";
    fs::path menuFile = folder.path / "menu.json";
    backoffice::Database database{(folder.path / "db").string()};
    backoffice::MenuStore store{database};
};

bool SameMeal(const MenuMeal& a, const MenuMeal& b) {
    return a.id == b.id && a.name == b.name && a.image == b.image && a.price == b.price &&
           a.cookingTime == b.cookingTime && a.pairIds == b.pairIds;
}

bool SameCategory(const MenuCategory& a, const MenuCategory& b) {
    return a.id == b.id && a.name == b.name && a.image == b.image && a.index == b.index &&
           a.apperanceFrequency == b.apperanceFrequency &&
           std::ranges::equal(a.menuItems, b.menuItems, SameMeal);
}

bool SameMenu(const Menu& a, const Menu& b) {
    return std::ranges::equal(a.categories, b.categories, SameCategory);
}

std::size_t MealCount(const Menu& menu) {
    std::size_t meals = 0;
    for (const MenuCategory& category : menu.categories) {
        meals += category.menuItems.size();
    }
    return meals;
}

// A good menu written as the GetMenu reply reads back the same, and the game reads it.
void CheckWrittenOut(const Menu& menu) {
    const std::string reply = backoffice::MenuToJson(menu).dump();
    const backoffice::MenuParseResult again = backoffice::ParseMenuDocument(reply);
    fuzz::Check(again.errors.empty() && SameMenu(again.menu, menu),
                "a good menu written out reads back the same");
    std::string error;
    const std::optional<CatagoryHolder> game =
        CatagoryHolder::FromJson("{\"catagories\":" + reply + "}", &error);
    fuzz::Check(game.has_value(), "the game reads every menu the back office accepts");
    std::size_t meals = 0;
    for (const auto& catagory : game->catagories) {
        meals += catagory->menuItems.size();
    }
    fuzz::Check(game->catagories.size() == menu.categories.size() && meals == MealCount(menu),
                "the game reads every category and meal");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ImportFixture fixture;
    const backoffice::MenuParseResult parsed =
        backoffice::ParseMenuDocument(fuzz::Text(data, size));
    for (const std::string& name : backoffice::ImageNames(parsed.menu)) {
        fuzz::Check(backoffice::IsSafeImageName(name), "every picture name read is a plain one");
    }
    WriteFile(fixture.menuFile, fuzz::Bytes(data, size));
    const std::uint64_t replacedBefore = fixture.store.ReplacedHere();
    const backoffice::ImportResult result =
        backoffice::ImportMenu(fixture.store, fixture.menuFile.string(), fixture.pictures.string());
    if (!result.errors.empty()) {
        // Replace is the store's one way to change the menu, and a failed one changes nothing.
        fuzz::Check(fixture.store.ReplacedHere() == replacedBefore,
                    "a refused import leaves the stored menu");
    } else {
        const Menu after = fixture.store.Load().menu;
        fuzz::Check(parsed.errors.empty(), "only a good menu is imported");
        fuzz::Check(SameMenu(after, parsed.menu), "the stored menu is the menu read");
        fuzz::Check(
            result.categories == after.categories.size() && result.meals == MealCount(after),
            "the import counts what it stored");
        for (const std::string& name : backoffice::ImageNames(after)) {
            fuzz::Check(fixture.store.FindPicture(name).has_value(),
                        "every picture of the stored menu is stored");
        }
    }
    if (parsed.errors.empty()) {
        CheckWrittenOut(parsed.menu);
    }
    return 0;
}
