// The menu client against the real back office (menu-backoffice serve --demo) in a child
// process on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backoffice/support/BackOfficeProcess.h"
#include "engine/files/Files.h"
#include "engine/net/LocalServer.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/storage/Settings.h"
#include "engine/util/Log.h"
#include "game/catalogue/MealManager.h"
#include "game/service/CatagoryHolder.h"
#include "game/service/MenuGetter.h"
#include "game/service/MenuServiceSupport.h"
#include "game/service/RecordingBridge.h"
#include "game/service/SpriteCacheManager.h"
#include "support/TempDir.h"

namespace {

using servicetest::CatalogueNames;
using servicetest::LoadingEvents;

using namespace std::chrono_literals;

const std::string demoEmail = "demo@menu-trainer.local";
const std::string demoPassword = "demo";
// Downloads run at about real time, so the loading watch only gives up on a real stall.
constexpr auto realTimeFrame = 16ms;
// At one sixtieth of a second per frame, 3600 frames are 60 s of engine time. With the 16 ms pause
// after each frame they take at least 57.6 s of real time.
constexpr int loadFrames = 60 * 60;

// Being a set, the result counts a picture shared by several entries once, which lets callers
// compare it with the cache folder and with the number of downloads.
std::set<std::string> MenuImageNames() {
    std::set<std::string> names;
    for (const auto& catagory : MealManager::allCatagories) {
        names.insert(catagory->image);
        for (const auto& meal : catagory->menuItems) {
            names.insert(meal->image);
        }
    }
    // Entries without a picture all add the empty name, which is no file. Erasing it does nothing
    // when every entry had a picture.
    names.erase("");
    return names;
}

// Entries with an empty image name are skipped, since they have nothing to load. An empty
// catalogue also gives true, so tests check the catalogue's size or names as well.
bool EveryPictureIsSet() {
    for (const auto& catagory : MealManager::allCatagories) {
        if (!catagory->image.empty() && !catagory->sprite) {
            return false;
        }
        for (const auto& meal : catagory->menuItems) {
            if (!meal->image.empty() && !meal->mealImage) {
                return false;
            }
        }
    }
    return true;
}

std::set<std::string> CachedFiles(const std::string& dataDir) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir + "/MealCacheFolder")) {
        files.insert(entry.path().filename().string());
    }
    return files;
}

// The format comes from the file's bytes, not its extension. An unreadable file and unrecognised
// bytes both give an empty result, which equals no format and so fails the comparison.
std::optional<engine::PictureFormat> FormatOf(const std::string& path) {
    const auto bytes = engine::Files::ReadBytes(path);
    return bytes ? engine::DetectPictureFormat(*bytes) : std::nullopt;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa". `part` must not be empty, as an empty string matches at every position.
int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::string MakeFolder(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
    return path.string();
}

// Members are destroyed in reverse order, so the game run ends before the back office process, and
// both end before `folder`, which holds their data.
class MenuServiceEndToEnd : public ::testing::Test {
protected:
    void StartBackOffice(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--db", (folder.path / "menu.db").string(), "--port", "0",
                                         "--demo"};
        args.insert(args.end(), extra.begin(), extra.end());
        backOffice.emplace(args);
        ASSERT_TRUE(backOffice->Ready()) << backOffice->FirstLine() << backOffice->Stderr();
        const std::string prefix = "listening on ";
        baseUrl = "http://" + backOffice->FirstLine().substr(prefix.size()) + "/";
    }

    // The previous run ends before the next one starts on the same `dataDir`, so the new run finds
    // what the old one stored. References returned earlier dangle after this call.
    servicetest::GameRun& NewRun(const std::string& apiUrl) {
        run.reset();
        run.emplace(dataDir, apiUrl);
        return *run;
    }

    testsupport::TempDir folder;
    // Needs `folder` to be declared above it, because the path is built while the fixture is being
    // constructed.
    std::string dataDir = MakeFolder(folder.path / "game");
    std::optional<backofficetest::ServerProcess> backOffice;
    std::string baseUrl;
    std::optional<servicetest::GameRun> run;
};

TEST_F(MenuServiceEndToEnd, SignInSucceedsOnlyWithTheRightPassword) {
    StartBackOffice();
    servicetest::GameRun& game = NewRun(baseUrl);

    // SignIn returns an optional, and an empty one equals neither true nor false, so an attempt
    // that never finishes fails this check too.
    EXPECT_EQ(game.SignIn(demoEmail, "wrong password"), false);
    EXPECT_TRUE(MenuGetter::loginHTTPError);
    EXPECT_FALSE(MenuGetter::loginNetworkError);

    EXPECT_EQ(game.SignIn(demoEmail, demoPassword), true);
    // The flags are static and were set by the attempt before, so this also shows that a new
    // attempt clears them.
    EXPECT_FALSE(MenuGetter::loginHTTPError);
    EXPECT_FALSE(MenuGetter::loginNetworkError);
    // Two attempts must make exactly two requests: the refused one reached the service and was not
    // repeated.
    EXPECT_EQ(Occurrences(backOffice->Stderr(), "POST /api/Account/SignIn"), 2);
}

TEST_F(MenuServiceEndToEnd, SignInWithoutAServiceIsANetworkError) {
    servicetest::GameRun& game =
        NewRun("http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/");
    EXPECT_EQ(game.SignIn(demoEmail, demoPassword), false);
    EXPECT_TRUE(MenuGetter::loginNetworkError);
    EXPECT_FALSE(MenuGetter::loginHTTPError);
}

TEST_F(MenuServiceEndToEnd, PasswordIsNeverLoggedNorStored) {
    StartBackOffice();
    engine::LogCapture log;
    servicetest::GameRun& game = NewRun(baseUrl);
    const std::string password = "Secret-Pa55word";
    EXPECT_EQ(game.SignIn(demoEmail, password), false);
    EXPECT_EQ(game.SignIn(demoEmail, demoPassword), true);
    ASSERT_TRUE(game.LoadMenu(loadFrames, realTimeFrame));
    for (const engine::LogEntry& entry : log.Entries()) {
        // Only the wrong password is searched for. The right one, "demo", is also part of the
        // e-mail address, so finding it would prove nothing.
        EXPECT_EQ(entry.message.find(password), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find(".AspNetCore.Session="), std::string::npos) << entry.message;
    }
    // Ending the run first means the files are read as they stand after the engine has shut down.
    run.reset();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataDir)) {
        if (entry.is_regular_file()) {
            const auto text = engine::Files::ReadText(entry.path().string());
            ASSERT_TRUE(text);
            EXPECT_EQ(text->find(password), std::string::npos) << entry.path();
        }
    }
}

TEST_F(MenuServiceEndToEnd, DemoMenuLoadsOnceThenTheNextStartRunsOfflineFromItsCopy) {
    StartBackOffice();
    {
        engine::LogCapture log;
        servicetest::GameRun& game = NewRun(baseUrl);
        ASSERT_EQ(game.SignIn(demoEmail, demoPassword), true);
        ASSERT_TRUE(game.LoadMenu(loadFrames, realTimeFrame));

        EXPECT_TRUE(log.Contains("LOADED_MENU, length: 8"));
        EXPECT_TRUE(log.Contains("LL!"));
        EXPECT_EQ(game.builtScenes, (std::vector<std::string>{"LoadScene", "GameModeSelection"}));
        ASSERT_EQ(MealManager::allCatagories.size(), 8u);
        // Neighbours may share an index; only a decrease breaks the order.
        for (std::size_t i = 1; i < MealManager::allCatagories.size(); ++i) {
            EXPECT_LE(MealManager::allCatagories[i - 1]->index,
                      MealManager::allCatagories[i]->index);
        }
        EXPECT_TRUE(EveryPictureIsSet());
        const std::set<std::string> images = MenuImageNames();
        EXPECT_EQ(images.size(), 58u);
        EXPECT_EQ(CachedFiles(dataDir), images);
        EXPECT_EQ(Occurrences(backOffice->Stderr(), "GET /api/Images/GetImage 200"), 58);
        // Without the status in the search text, requests with any outcome count. Both totals
        // being 58 means that no picture request failed and none was repeated.
        EXPECT_EQ(Occurrences(backOffice->Stderr(), "GET /api/Images/GetImage"), 58);

        const std::string copy = game.engine.settings().GetString("JSON_MENU");
        EXPECT_TRUE(copy.starts_with("{\"catagories\":[")) << copy.substr(0, 40);
        std::string error;
        const auto reread = CatagoryHolder::FromJson(copy, &error);
        ASSERT_TRUE(reread) << error;
        EXPECT_EQ(reread->catagories.size(), 8u);
    }
    // The names are copied now because the catalogue is static and the next run fills it again.
    const std::vector<std::string> firstCatalogue = CatalogueNames();
    // From here nothing serves `baseUrl`, so the second run can get its menu and pictures only
    // from `dataDir`.
    ASSERT_EQ(backOffice->Stop(), 0);

    testsupport::RecordingHost host;
    engine::LogCapture log;
    servicetest::GameRun& game = NewRun(baseUrl);
    // LoadMenu would step right through to the next scene; opening the scene by hand lets the test
    // stop at the frame where the copy has been read.
    game.engine.LoadScene("LoadScene");
    ASSERT_TRUE(game.StepUntil([&] { return log.Contains("CACHED_MENU"); }, 3000));
    const int menuRead = game.framesRun;
    // Every picture was answered from disk inside its request, so none was left pending.
    EXPECT_EQ(MenuGetter::totalLoadingImageRequests, 0);
    EXPECT_TRUE(MenuGetter::loadingImageRequests->empty());
    EXPECT_TRUE(EveryPictureIsSet());
    EXPECT_TRUE(log.Contains("CACHED_MENU, length: 8"));
    EXPECT_EQ(CatalogueNames(), firstCatalogue);

    ASSERT_TRUE(
        game.StepUntil([&] { return game.engine.ActiveSceneName() == "GameModeSelection"; }, 120));
    // 63 frames are 1.05 s of engine time. If the copy was read by frame 5, the next scene must be
    // open by frame 68; the limit of 120 above only ends the wait.
    EXPECT_LE(game.framesRun - menuRead, 63);
    EXPECT_EQ(LoadingEvents(*host), (std::vector<std::string>{"network error", "Levels loaded"}));
    // Argument 2 is where LoadingEvents looks for "Game loading", so this first call is left out
    // of the list checked above.
    EXPECT_EQ(host->calls.at(0).arguments.at(2), "Open the game");
}

// A restaurant of its own: categories out of order, one without meals, a JPEG-named picture.
TEST_F(MenuServiceEndToEnd, MenuIsFilteredSortedAndCachedInTheFormatOfEachName) {
    const std::filesystem::path demo = folder.path / "restaurant";
    std::filesystem::create_directories(demo / "images");
    for (const std::string name :
         {"soups.png", "borscht.jpg", "drinks.png", "tea.png", "cake.png"}) {
        // Every file gets PNG bytes, even borscht.jpg, so a JPEG found in the cache later must
        // have been re-encoded on the way. The temporary stream closes at the end of the
        // statement, before the service starts.
        std::ofstream(demo / "images" / name, std::ios::binary) << servicetest::PngBytes(40, 30);
    }
    std::ofstream(demo / "menu.json") << R"([
      {"id": 1, "name": "Soups", "image": "soups.png", "index": 3,
       "menuItems": [{"id": 11, "name": "Borscht", "image": "borscht.jpg", "price": 5, "cookingTime": 8}]},
      {"id": 2, "name": "Empty", "image": "", "index": 0, "menuItems": []},
      {"id": 3, "name": "Drinks", "image": "drinks.png", "index": 1,
       "menuItems": [{"id": 31, "name": "Tea", "image": "tea.png", "price": 2, "cookingTime": 5},
                     {"id": 32, "name": "Water", "image": "", "price": 1, "cookingTime": 5}]},
      {"id": 4, "name": "Desserts", "image": "", "index": 2,
       "menuItems": [{"id": 41, "name": "Cake", "image": "cake.png", "price": 4, "cookingTime": 6,
                      "menuItemsPairs": [{"id": 31, "name": "Tea"}]}]}
    ])";
    StartBackOffice({"--demo-data", demo.string()});
    engine::LogCapture log;
    servicetest::GameRun& game = NewRun(baseUrl);
    ASSERT_EQ(game.SignIn(demoEmail, demoPassword), true);
    ASSERT_TRUE(game.LoadMenu(loadFrames, realTimeFrame));

    // The logged length still includes the category without meals, which the catalogue below no
    // longer has.
    EXPECT_TRUE(log.Contains("LOADED_MENU, length: 4"));
    // "Empty" has the lowest index, 0, but is dropped for having no meals. The others follow their
    // indexes 1, 2 and 3, not their order in the file.
    EXPECT_EQ(CatalogueNames(), (std::vector<std::string>{"Drinks", "Desserts", "Soups"}));
    EXPECT_TRUE(EveryPictureIsSet());
    // Desserts names no picture, so its sprite stays null; EveryPictureIsSet passes over such
    // entries.
    EXPECT_EQ(MealManager::allCatagories[1]->sprite, nullptr);
    const Meal& cake = *MealManager::allCatagories[1]->menuItems.at(0);
    EXPECT_TRUE(cake.menuItemsPairs && cake.menuItemsPairs->at(0)->name == "Tea");
    // Two category pictures and three meal pictures; Water, Desserts and "Empty" name none and
    // must cause no request.
    EXPECT_EQ(Occurrences(backOffice->Stderr(), "GET /api/Images/GetImage 200"), 5);
    EXPECT_EQ(CachedFiles(dataDir), (std::set<std::string>{"soups.png", "borscht.jpg", "drinks.png",
                                                           "tea.png", "cake.png"}));
    const std::string cache = SpriteCacheManager::cacheFolder;
    EXPECT_EQ(FormatOf(cache + "borscht.jpg"), engine::PictureFormat::Jpeg);
    EXPECT_EQ(FormatOf(cache + "tea.png"), engine::PictureFormat::Png);
    // The service shrinks nothing smaller than 600 by 600.
    EXPECT_EQ(MealManager::allCatagories[0]->sprite->width, 40);
}

TEST_F(MenuServiceEndToEnd, WithoutServiceOrCopyTheLoadRestartsOnceThenOpensAnEmptyGame) {
    servicetest::GameRun& game =
        NewRun("http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/");
    ASSERT_TRUE(game.LoadMenu(600));
    // The first "LoadScene" is the one LoadMenu opens, the second is the single restart after the
    // failure.
    EXPECT_EQ(game.builtScenes,
              (std::vector<std::string>{"LoadScene", "LoadScene", "GameModeSelection"}));
    EXPECT_TRUE(MenuGetter::failedToLoad());
    // A failed load must not save a menu, or the next start would find a copy to read.
    EXPECT_FALSE(game.engine.settings().HasKey("JSON_MENU"));
}

}  // namespace
