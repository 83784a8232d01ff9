/*
 * Runs the menu client against a scripted HTTP service on this machine and checks what it
 * requests, stores and shows. A test first scripts the replies and settings, then loads the scene,
 * then steps frames until a log line, a scene or a value appears; results are read from static
 * members of MenuGetter and MealManager. Besides the plain load, the tests cover the stored copy
 * of the menu, the restart of the loading scene, sessions refused with status 460, waits for
 * pictures measured in frames, and a reply that arrives after the loading screen has gone.
 */
#include "game/service/MenuGetter.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/files/Files.h"
#include "engine/storage/Settings.h"
#include "engine/util/Log.h"
#include "game/catalogue/MealManager.h"
#include "game/service/FakeService.h"
#include "game/service/MenuServiceSupport.h"
#include "game/service/RecordingBridge.h"
#include "game/service/RememberedSignIn.h"
#include "game/service/SpriteCacheManager.h"
#include "support/TempDir.h"

namespace {

using servicetest::CatalogueNames;
using servicetest::LoadingEvents;

using servicetest::PngBytes;
using servicetest::Reply;

// Four categories in the service's order: indexes 3, 0, 1, 2; the one at 0 has no meals, the
// one at 2 no picture, and one meal has none either.
const std::string menuReply = R"([
  {"id": 1, "name": "Soups", "image": "soups.png", "index": 3, "apperanceFrequency": 1,
   "menuItems": [{"id": 11, "name": "Borscht", "image": "borscht.png", "price": 5, "cookingTime": 8}]},
  {"id": 2, "name": "Empty", "image": "empty.png", "index": 0, "menuItems": []},
  {"id": 3, "name": "Drinks", "image": "drinks.png", "index": 1,
   "menuItems": [{"id": 31, "name": "Tea", "image": "tea.png", "price": 2, "cookingTime": 5},
                 {"id": 32, "name": "Water", "image": "", "price": 1, "cookingTime": 5}]},
  {"id": 4, "name": "Desserts", "image": "", "index": 2,
   "menuItems": [{"id": 41, "name": "Cake", "image": "cake.png", "price": 4, "cookingTime": 6}]}
])";
// The pictures a full load has to fetch, in the order of the sorted menu. "empty.png" is left out
// because its category has no meals and is dropped.
const std::vector<std::string> menuPictures = {"drinks.png", "tea.png", "cake.png", "soups.png",
                                               "borscht.png"};

// The stored form is an object with the list under "catagories", not the bare array that the
// service sends. Index 5 comes before index 4, so a catalogue that reads "Other", "Cached" shows
// that the copy is sorted too.
const std::string cachedMenu =
    R"({"catagories":[{"name":"Cached","index":5,"menuItems":[{"name":"Soup"}]},)"
    R"({"name":"Other","index":4,"menuItems":[{"name":"Bread"}]}]})";

// Argument 2 is the action text of an event. The method is compared first, so calls of other
// methods with fewer arguments are not indexed; at() throws if an event itself is too short.
int OpenedEvents(const testsupport::RecordingBridge& host) {
    int count = 0;
    for (const auto& call : host.calls) {
        count +=
            call.method == "triggerGoogleAnalyticsEvent" && call.arguments.at(2) == "Open the game"
                ? 1
                : 0;
    }
    return count;
}

int HostCalls(const testsupport::RecordingBridge& host, const std::string& method) {
    int count = 0;
    for (const auto& call : host.calls) {
        count += call.method == method ? 1 : 0;
    }
    return count;
}

// Holds one service, one data folder and one engine run for each test. Replies and stored settings
// must be in place before a test loads the scene, as the menu request starts from there.
class MenuGetterTest : public ::testing::Test {
protected:
    void ServeMenuPictures() {
        for (const std::string& name : menuPictures) {
            service.SetPictureReplies(name, {{200, PngBytes(4, 4), "image/png"}});
        }
    }

    // Steps until the menu (or its copy) has been read; the frame count it took.
    int StepUntilMenuRead() {
        // Either log line means that a menu has been read. The frame count returned is the zero
        // point for the tests that measure waits, so the time the request itself took does not
        // enter their limits.
        EXPECT_TRUE(run.StepUntil(
            [this] { return log.Contains("LOADED_MENU") || log.Contains("CACHED_MENU"); }, 3000));
        return run.framesRun;
    }

    // The order of these members matters: run is built from the folder's path and the service's
    // address. Destruction goes the other way, so the run ends while the service and the folder it
    // uses still exist.
    servicetest::FakeService service;
    testsupport::TempDir data;
    servicetest::GameRun run{data.str(), service.BaseUrl()};
    engine::LogCapture log;
};

TEST_F(MenuGetterTest, LoadFiltersSortsStoresAndFetchesEveryPictureOnce) {
    service.SetMenuReplies({{200, menuReply}});
    ServeMenuPictures();
    MenuGetter::_getAPIHeader = MenuGetter::HeaderDictionary{{"X-Restaurant", "7"}};

    ASSERT_TRUE(run.LoadMenu(3000));

    EXPECT_TRUE(log.Contains("LOADED_MENU, length: 4"));
    EXPECT_TRUE(log.Contains("LL!"));
    EXPECT_EQ(run.builtScenes, (std::vector<std::string>{"LoadScene", "GameModeSelection"}));
    // The indexes 1, 2 and 3 in order. "Empty" has index 0 and would come first, but a category
    // without meals is left out.
    EXPECT_EQ(CatalogueNames(), (std::vector<std::string>{"Drinks", "Desserts", "Soups"}));
    EXPECT_FALSE(MenuGetter::failedToLoad());
    // What is stored is the reply's text unchanged inside the wrapping object, so it still
    // contains the category that the catalogue leaves out.
    EXPECT_EQ(run.engine.settings().GetString("JSON_MENU"), "{\"catagories\":" + menuReply + "}");

    for (const std::string& name : menuPictures) {
        EXPECT_EQ(service.PictureRequests(name), 1) << name;
    }
    // The total also rules out requests for "empty.png" and for the empty picture names.
    EXPECT_EQ(service.PictureRequests(), 5);
    for (const servicetest::Seen& request : service.Requests("/api/Images/GetImage")) {
        EXPECT_EQ(request.Header("X-Restaurant"), "7");
    }
    ASSERT_EQ(service.MenuRequests(), 1);
    EXPECT_EQ(service.Requests("/api/Menu/GetMenu")[0].Header("X-Restaurant"), "7");

    const auto& drinks = *MealManager::allCatagories[0];
    const auto& desserts = *MealManager::allCatagories[1];
    const auto& soups = *MealManager::allCatagories[2];
    EXPECT_NE(drinks.sprite, nullptr);
    // Desserts and, further down, Water have an empty picture name, so they must end up without a
    // picture while their neighbours get one.
    EXPECT_EQ(desserts.sprite, nullptr);
    EXPECT_NE(soups.sprite, nullptr);
    EXPECT_NE(drinks.menuItems[0]->mealImage, nullptr);
    EXPECT_EQ(drinks.menuItems[1]->mealImage, nullptr);
    EXPECT_NE(desserts.menuItems[0]->mealImage, nullptr);
    EXPECT_NE(soups.menuItems[0]->mealImage, nullptr);

    // The category without a picture was answered at once, so five were left to wait for.
    EXPECT_EQ(MenuGetter::totalLoadingImageRequests, 5);
    // Must stop the test on null, because the next line dereferences the pointer.
    ASSERT_NE(MenuGetter::loadingImageRequests, nullptr);
    EXPECT_TRUE(MenuGetter::loadingImageRequests->empty());
    EXPECT_FLOAT_EQ(MenuGetter::loadingProgressNormalized(), 1.0f);
}

struct FallbackCase {
    const char* name;
    Reply reply;
    // The loading events expected, in order. A failed status is reported first, and then the copy
    // counts as loaded.
    std::vector<std::string> events;
};

class MenuFallback : public MenuGetterTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(MenuFallback, ReplyThatIsNotAMenuIsNeitherUsedNorStoredAndTheCopyIsUsed) {
    testsupport::RecordingHost host;
    run.engine.settings().SetString("JSON_MENU", cachedMenu);
    service.SetMenuReplies({GetParam().reply});

    ASSERT_TRUE(run.LoadMenu(3000));

    EXPECT_TRUE(log.Contains("CACHED_MENU, length: 2"));
    EXPECT_FALSE(log.Contains("LOADED_MENU"));
    EXPECT_EQ(CatalogueNames(), (std::vector<std::string>{"Other", "Cached"}));
    // A reply that cannot be used must not replace the copy, or the next failed request would have
    // nothing to fall back on.
    EXPECT_EQ(run.engine.settings().GetString("JSON_MENU"), cachedMenu);
    EXPECT_EQ(LoadingEvents(*host), GetParam().events);
    // The opening event comes once per start of the loading scene, so a single one shows that the
    // copy was used without a restart.
    EXPECT_EQ(OpenedEvents(*host), 1);
}

// Replies with status 200 that cannot be used produce no error event, just the one for the copy.
// NotFound carries a complete menu in its body to show that the status decides and the body is
// then not looked at.
INSTANTIATE_TEST_SUITE_P(
    Replies, MenuFallback,
    ::testing::Values(
        FallbackCase{"NotJson", {200, "<html>Service unavailable</html>"}, {"Levels loaded"}},
        FallbackCase{"WrongType", {200, R"([{"name": "A", "index": "first"}])"}, {"Levels loaded"}},
        FallbackCase{"PriceAsText",
                     {200, R"([{"name": "A", "menuItems": [{"name": "B", "price": "5"}]}])"},
                     {"Levels loaded"}},
        FallbackCase{"Truncated", {200, R"([{"name": "A")"}, {"Levels loaded"}},
        FallbackCase{"HttpError", {500, "{}"}, {"HTTP error", "Levels loaded"}},
        FallbackCase{"NotFound", {404, menuReply}, {"HTTP error", "Levels loaded"}},
        // Menus that read but leave nothing to play.
        FallbackCase{"EmptyArray", {200, "[]"}, {"Levels loaded"}},
        FallbackCase{"Null", {200, "null"}, {"Levels loaded"}},
        FallbackCase{"OnlyEmptyCategories",
                     {200, R"([{"name": "A", "menuItems": []}, {"name": "B"}])"},
                     {"Levels loaded"}},
        FallbackCase{"CategoryWithNullMeals",
                     {200, R"([{"name": "A", "menuItems": null}])"},
                     {"Levels loaded"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct GiveUpCase {
    const char* name;
    // Without a value the setting is not written at all; with one, the text is stored as the copy
    // even if it is damaged.
    std::optional<std::string> copy;
    Reply reply;
};

class MenuGiveUp : public MenuGetterTest, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(MenuGiveUp, WithoutAUsableMenuTheLoadingSceneRestartsOnceThenGivesUp) {
    testsupport::RecordingHost host;
    if (GetParam().copy) {
        run.engine.settings().SetString("JSON_MENU", *GetParam().copy);
    }
    // One scripted reply is enough, because the service repeats its last one and so the restarted
    // scene gets the same answer.
    service.SetMenuReplies({GetParam().reply});

    ASSERT_TRUE(run.LoadMenu(3000));

    // The first failure uses up the only retry and opens LoadScene again. The second finds no
    // retry left and moves on to the mode selection with failedToLoad() set.
    EXPECT_EQ(run.builtScenes,
              (std::vector<std::string>{"LoadScene", "LoadScene", "GameModeSelection"}));
    EXPECT_EQ(service.MenuRequests(), 2);
    EXPECT_TRUE(MenuGetter::failedToLoad());
    EXPECT_EQ(MenuGetter::numberOfRetriesAllowed, 0);
    EXPECT_FALSE(log.Contains("LL!"));
    // The opening event comes with every start of the loading scene.
    EXPECT_EQ(OpenedEvents(*host), 2);
}

// Three ways to end up without a menu: an error status and no copy, an unreadable reply with a
// copy whose list is a number, and a menu that reads well but has no meals.
INSTANTIATE_TEST_SUITE_P(Cases, MenuGiveUp,
                         ::testing::Values(GiveUpCase{"HttpErrorNoCopy", std::nullopt, {503, ""}},
                                           GiveUpCase{"BadReplyDamagedCopy",
                                                      std::string(R"({"catagories": 5})"),
                                                      {200, "not json"}},
                                           GiveUpCase{
                                               "OnlyCategoriesWithoutMeals",
                                               std::nullopt,
                                               {200, R"([{"name": "A", "menuItems": []}])"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuGetterTest, RefusedSessionIsRenewedThroughTheHostAndSentOnce) {
    testsupport::RecordingHost host;
    // The host gives a header as name and value with a comma between them. The session entry is
    // sent as a cookie, so this one reaches the service as ".AspNetCore.Session=fresh".
    host->stringFields["headerString"] = ".AspNetCore.Session,fresh";
    MenuGetter::_getAPIHeader = MenuGetter::HeaderDictionary{{"cookie", ".AspNetCore.Session=old"}};
    // Status 460 is what makes the client renew the session. The service answers in order, so the
    // first menu request is refused and the one sent after the renewal gets the menu.
    service.SetMenuReplies({{460, R"({"error":"session expired"})"}, {200, menuReply}});
    ServeMenuPictures();

    ASSERT_TRUE(run.LoadMenu(3000));

    const auto menuRequests = service.Requests("/api/Menu/GetMenu");
    ASSERT_EQ(menuRequests.size(), 2u);
    EXPECT_EQ(menuRequests[0].Header("cookie"), ".AspNetCore.Session=old");
    EXPECT_EQ(menuRequests[1].Header("cookie"), ".AspNetCore.Session=fresh");
    // The host is asked once for new permissions and is handed the body of the refusal word for
    // word.
    ASSERT_EQ(HostCalls(*host, "newPermissions"), 1);
    for (const auto& call : host->calls) {
        if (call.method == "newPermissions") {
            EXPECT_EQ(call.arguments, (std::vector<std::string>{R"({"error":"session expired"})"}));
        }
    }
    // The fresh headers serve the pictures too, without asking the host again.
    EXPECT_EQ(HostCalls(*host, "updateRequestHeader"), 1);
    for (const servicetest::Seen& request : service.Requests("/api/Images/GetImage")) {
        EXPECT_EQ(request.Header("cookie"), ".AspNetCore.Session=fresh");
    }
    EXPECT_TRUE(log.Contains("LOADED_MENU, length: 4"));
}

TEST_F(MenuGetterTest, RenewalWithoutAHostSendsAgainWithTheFallbackHeaders) {
    service.SetMenuReplies({{460, "renew"}, {200, menuReply}});
    ServeMenuPictures();

    ASSERT_TRUE(run.LoadMenu(3000));

    EXPECT_EQ(service.MenuRequests(), 2);
    // The missing host is worth a line in the log, but since the game may run without one, it must
    // not appear as an error.
    EXPECT_TRUE(log.Contains("no Java host: running without the host app"));
    EXPECT_FALSE(log.ContainsError("no Java host"));
    EXPECT_TRUE(log.Contains("LOADED_MENU, length: 4"));
    EXPECT_EQ(MealManager::allCatagories.size(), 3u);
}

TEST_F(MenuGetterTest, AKeptSignInGoesWithTheMenuRequestAndARefusalForgetsIt) {
    const std::string cookieFile =
        (data.path / std::string(RememberedSignIn::cookieFileName)).string();
    // One line in the common tab-separated cookie file layout: domain, subdomain flag, path,
    // secure flag, expiry, name and value. The expiry is 3600 seconds ahead, so the cookie is
    // still valid when the menu is requested.
    const std::string kept = "127.0.0.1\tFALSE\t/\tFALSE\t" +
                             std::to_string(std::time(nullptr) + 3600) + "\tkept\tt0ken";
    ASSERT_TRUE(engine::Files::WriteText(cookieFile, kept + "\n", engine::FileAccess::OwnerOnly));
    service.SetMenuReplies({{460, "renew"}, {200, menuReply}});
    ServeMenuPictures();

    ASSERT_TRUE(run.LoadMenu(3000));

    const auto menuRequests = service.Requests("/api/Menu/GetMenu");
    ASSERT_EQ(menuRequests.size(), 2u);
    EXPECT_EQ(menuRequests[0].Header("Cookie"), "kept=t0ken");
    EXPECT_EQ(menuRequests[1].Header("Cookie"), "") << "the refused session is not sent again";
    // The refusal has to remove the sign-in from disk and not just from the running client; a file
    // left behind would bring the refused session back at the next start.
    EXPECT_FALSE(engine::Files::Exists(cookieFile));
    EXPECT_FALSE(RememberedSignIn::Restore());
    // The cookie's value is a credential, so it must not turn up in any log line.
    EXPECT_FALSE(log.Contains("t0ken"));
}

TEST_F(MenuGetterTest, SecondRefusalIsNotRenewedAgain) {
    testsupport::RecordingHost host;
    run.engine.settings().SetString("JSON_MENU", cachedMenu);
    // The single reply repeats, so the request sent after the renewal is refused as well. That
    // second 460 is handled like any other HTTP error: it is reported, and the copy is used.
    service.SetMenuReplies({{460, "renew"}});

    ASSERT_TRUE(run.LoadMenu(3000));

    EXPECT_EQ(service.MenuRequests(), 2);
    EXPECT_EQ(HostCalls(*host, "newPermissions"), 1);
    EXPECT_EQ(LoadingEvents(*host), (std::vector<std::string>{"HTTP error", "Levels loaded"}));
    EXPECT_TRUE(log.Contains("CACHED_MENU, length: 2"));
}

TEST_F(MenuGetterTest, RefusedPictureRequestIsRenewedOnceAndStillDecoded) {
    service.SetPictureReplies("tea.png", {{460, "renew"}, {200, PngBytes(6, 5), "image/png"}});
    auto* owner = run.engine.CreateObject("owner").AddComponent<servicetest::TaskOwner>();
    // The optional stays empty until the request has ended, which lets the wait below tell "not
    // finished" from "finished without a picture".
    auto picture = std::make_shared<std::optional<FetchedPicture>>();
    // The pointer is passed as a parameter and not captured. Parameters are copied into the
    // coroutine's frame, while captures live in the lambda object, a temporary that is gone once
    // this statement ends although the task still runs.
    owner->StartTask([](auto out) -> engine::Task<> {
        *out = co_await MenuGetter::GetTextureRequest("tea.png", 1);
    }(picture));

    ASSERT_TRUE(run.StepUntil([&] { return picture->has_value(); }, 3000));
    ASSERT_NE((*picture)->picture, nullptr);
    EXPECT_EQ((*picture)->picture->width, 6);
    EXPECT_EQ((*picture)->bytes, PngBytes(6, 5));
    EXPECT_EQ(service.PictureRequests("tea.png"), 2);
}

TEST_F(MenuGetterTest, WithEveryPictureOnDiskLoadingEndsAtTheFirstCheck) {
    service.SetMenuReplies({{200, menuReply}});
    // The cache has to be set up first, as the files are then written to the paths it hands out.
    SpriteCacheManager::Intialize();
    for (const std::string& name : menuPictures) {
        ASSERT_TRUE(engine::Files::WriteText(SpriteCacheManager::PathToFile(name), PngBytes(3, 3)));
    }
    run.engine.LoadScene("LoadScene");
    const int menuRead = StepUntilMenuRead();
    // Pictures found on disk are not counted as requests. The total is then 0, and progress has to
    // read as full instead of coming from a division by zero.
    EXPECT_EQ(MenuGetter::totalLoadingImageRequests, 0);
    EXPECT_FLOAT_EQ(MenuGetter::loadingProgressNormalized(), 1.0f);
    EXPECT_NE(MealManager::allCatagories.at(0)->sprite, nullptr);

    ASSERT_TRUE(
        run.StepUntil([&] { return run.engine.ActiveSceneName() == "GameModeSelection"; }, 120));
    // The first check comes one second after the menu was read, which is 60 frames; the three
    // frames on top leave room for the change of scene.
    const int waited = run.framesRun - menuRead;
    EXPECT_GE(waited, 60);
    EXPECT_LE(waited, 63);
    EXPECT_EQ(service.PictureRequests(), 0);
}

TEST_F(MenuGetterTest, PicturesThatNeverComeEndTheLoadAfterTenChecksWithoutProgress) {
    service.SetMenuReplies({{200, menuReply}});
    for (const std::string& name : menuPictures) {
        service.Hold(name);
    }
    run.engine.LoadScene("LoadScene");
    const int menuRead = StepUntilMenuRead();

    run.Step(590);
    // Ten checks, one every 60 frames, end at frame 600 after the menu was read. At 590 the load
    // must therefore still be waiting, and the limit of 612 below allows a few frames for the
    // change of scene.
    EXPECT_EQ(run.engine.ActiveSceneName(), "LoadScene");
    EXPECT_FALSE(log.Contains("LL!"));
    ASSERT_TRUE(run.StepUntil([&] { return run.engine.ActiveSceneName() == "GameModeSelection"; },
                              30, std::chrono::milliseconds(0)));
    EXPECT_LE(run.framesRun - menuRead, 612);
    EXPECT_TRUE(log.Contains("LL!"));
    // None of the five pictures was answered, so progress is still 0: the load ended because the
    // checks ran out, and the game goes on without the pictures.
    EXPECT_FLOAT_EQ(MenuGetter::loadingProgressNormalized(), 0.0f);
}

TEST_F(MenuGetterTest, ProgressStartsTheCountOfChecksWithoutProgressAnew) {
    service.SetMenuReplies({{200, menuReply}});
    ServeMenuPictures();
    for (const std::string& name : menuPictures) {
        service.Hold(name);
    }
    run.engine.LoadScene("LoadScene");
    const int menuRead = StepUntilMenuRead();

    // Four checks without progress, then one picture comes before the fifth.
    run.Step(250 - (run.framesRun - menuRead));
    // Frame 250 lies between the fourth check at 240 and the fifth at 300. The wait below takes at
    // most 45 frames, to 295, so the picture counts at the fifth check.
    service.Release("tea.png");
    ASSERT_TRUE(run.StepUntil([] { return MenuGetter::loadingProgressNormalized() > 0.0f; }, 45,
                              std::chrono::milliseconds(5)));
    // Stops with a clear message when the picture was late, since the frame limits further down
    // hold only if the fifth check saw it.
    ASSERT_LT(run.framesRun - menuRead, 298) << "the picture came too late for the fifth check";

    // Ten checks without progress would end at 600 frames; the fifth check counts as one.
    run.Step(770 - (run.framesRun - menuRead));
    EXPECT_EQ(run.engine.ActiveSceneName(), "LoadScene");
    ASSERT_TRUE(run.StepUntil([&] { return run.engine.ActiveSceneName() == "GameModeSelection"; },
                              100, std::chrono::milliseconds(0)));
    // With the fifth check as the first of a new ten, the tenth is the fourteenth check, at 14 *
    // 60 = 840 frames. Hence the load must still run at 770 and be over by 852.
    EXPECT_LE(run.framesRun - menuRead, 852);
    // One of five pictures was answered: 1 / 5 = 0.2.
    EXPECT_FLOAT_EQ(MenuGetter::loadingProgressNormalized(), 0.2f);
}

TEST_F(MenuGetterTest, BaseAddressIsAskedOfTheHostOnce) {
    testsupport::RecordingHost host;
    host->stringFields["apiUrl"] = "http://10.1.2.3:8080/";
    // Emptied so that the address has to come from the host. The second call below must then be
    // served from the value kept by the first, which the count of host calls proves.
    MenuGetter::_apiURL.clear();
    EXPECT_EQ(MenuGetter::getAPIUrl(), "http://10.1.2.3:8080/");
    EXPECT_EQ(MenuGetter::getAPIUrl(), "http://10.1.2.3:8080/");
    EXPECT_EQ(HostCalls(*host, "updateAPIUrl"), 1);
}

TEST_F(MenuGetterTest, SessionHeadersAreAskedOfTheHostAgainOnlyWhenAbsent) {
    testsupport::RecordingHost host;
    // Several headers come in one text, one per line, and the session entry again turns into a
    // cookie.
    host->stringFields["headerString"] = ".AspNetCore.Session,abc\nX-A,1";
    const MenuGetter::HeaderDictionary expected = {{"cookie", ".AspNetCore.Session=abc"},
                                                   {"X-A", "1"}};
    EXPECT_EQ(MenuGetter::getAPIHeader(), expected);
    EXPECT_EQ(MenuGetter::getAPIHeader(), expected);
    EXPECT_EQ(HostCalls(*host, "updateRequestHeader"), 1);
    // Resetting the optional marks the headers as absent, so the next call has to go to the host
    // again.
    MenuGetter::_getAPIHeader.reset();
    EXPECT_EQ(MenuGetter::getAPIHeader(), expected);
    EXPECT_EQ(HostCalls(*host, "updateRequestHeader"), 2);
}

TEST_F(MenuGetterTest, RequestsGoToTheBaseAddressWithEverySessionHeader) {
    // The base address ends in a slash and the paths start without one, so the two are joined as
    // they are.
    MenuGetter::_apiURL = "http://127.0.0.1:9/";
    MenuGetter::_getAPIHeader = MenuGetter::HeaderDictionary{{"cookie", "a=1"}, {"X-B", "2"}};
    const auto text = MenuGetter::GenerateWebRequest("api/Menu/GetMenu");
    const auto picture = MenuGetter::GenerateWebTextureRequest("api/Images/GetImage?fileName=a");
    for (const WebRequestContainer* container :
         std::vector<const WebRequestContainer*>{text.get(), picture.get()}) {
        EXPECT_EQ(container->request.method, engine::HttpMethod::Get);
        EXPECT_EQ(container->request.Headers().size(), 2u);
        ASSERT_NE(container->request.FindHeader("X-B"), nullptr);
        EXPECT_EQ(*container->request.FindHeader("cookie"), "a=1");
    }
    EXPECT_EQ(text->request.url, "http://127.0.0.1:9/api/Menu/GetMenu");
    EXPECT_EQ(picture->request.url, "http://127.0.0.1:9/api/Images/GetImage?fileName=a");

    // A refreshed request starts without headers; the picture request keeps its body.
    picture->request.body = "kept";
    text->RefreshWebRequest();
    picture->RefreshWebRequest();
    // With the old headers gone, those of a renewed session can be set without the refused cookie
    // going out again. The address has to survive, as the same request is sent once more.
    EXPECT_TRUE(text->request.Headers().empty());
    EXPECT_EQ(text->request.url, "http://127.0.0.1:9/api/Menu/GetMenu");
    EXPECT_TRUE(picture->request.Headers().empty());
    EXPECT_EQ(picture->request.body, "kept");
}

// Counts log entries, not occurrences within one. It serves where a line must appear an exact
// number of times, which Contains() could not tell.
int LogLinesWith(const engine::LogCapture& log, const std::string& fragment) {
    int count = 0;
    for (const engine::LogEntry& entry : log.Entries()) {
        count += entry.message.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
}

struct LateReplyCase {
    const char* name;
    std::optional<std::string> copy;
    Reply late;
    std::vector<std::string> whileWaiting;  // the catalogue once the loading screen has gone
    std::vector<std::string> afterReply;
    // True when the late reply is a usable menu. The setting must then hold that reply and its
    // pictures must be fetched; when false, the copy stays in the setting and in the catalogue.
    bool replyStored;
};

void PrintTo(const LateReplyCase& c, std::ostream* os) {
    *os << c.name;
}

// The loading screen climbs to 100 % in about 3.3 seconds while nothing has been read, and then
// moves on whether the menu reply has come or not.
class MenuReplyAfterTheLoadingScreen : public ::testing::TestWithParam<LateReplyCase> {
protected:
    // As in MenuGetterTest, run must come after the two members it is built from.
    servicetest::FakeService service;
    testsupport::TempDir data;
    servicetest::GameRun run{data.str(), service.BaseUrl(), true};
    engine::LogCapture log;
};

TEST_P(MenuReplyAfterTheLoadingScreen, TheCopyServesMeanwhileAndTheReplyIsHandledWhenItComes) {
    const LateReplyCase& c = GetParam();
    if (c.copy) {
        run.engine.settings().SetString("JSON_MENU", *c.copy);
    }
    service.SetMenuReplies({c.late});
    for (const std::string& name : menuPictures) {
        service.SetPictureReplies(name, {{200, PngBytes(4, 4), "image/png"}});
    }
    // Held before the scene loads, so the request is accepted but no answer can arrive while the
    // loading screen runs.
    service.HoldMenu();

    ASSERT_TRUE(run.LoadMenu(3000));
    // The copy is taken up in the frame after the loading scene has gone.
    run.Step(2);
    EXPECT_EQ(CatalogueNames(), c.whileWaiting);
    EXPECT_EQ(LogLinesWith(log, "CACHED_MENU, length: "), c.copy ? 1 : 0);
    EXPECT_FALSE(log.Contains("LOADED_MENU"));

    service.ReleaseMenu();
    // This line is expected in every case, for a failed reply too, so it marks the point at which
    // the late reply has been dealt with.
    ASSERT_TRUE(run.StepUntil([&] { return log.Contains("LL!"); }, 3000));
    EXPECT_EQ(CatalogueNames(), c.afterReply);
    EXPECT_EQ(log.Contains("LOADED_MENU, length: 4"), c.replyStored);
    // Counted a second time because a late reply that fails must leave the copy in use alone and
    // not read it again.
    EXPECT_EQ(LogLinesWith(log, "CACHED_MENU, length: "), c.copy ? 1 : 0) << "read once";
    EXPECT_EQ(run.engine.settings().GetString("JSON_MENU"),
              c.replyStored ? "{\"catagories\":" + menuReply + "}" : c.copy.value_or(""));
    if (c.replyStored) {
        // The copy names no pictures, so the requests seen are exactly the five of the fresh menu.
        EXPECT_EQ(service.PictureRequests(), static_cast<int>(menuPictures.size()));
    }
    // The player has moved on: the late reply changes no scene.
    run.Step(120);
    // The 120 frames before this are two seconds, longer than the gap between two checks, so a
    // scene change set off by the reply would have shown by now.
    EXPECT_EQ(run.builtScenes, (std::vector<std::string>{"LoadScene", "GameModeSelection"}));
}

// The middle two cases fail in different ways, by status and by a menu with nothing in it, and
// both keep the copy. The last has no copy: the catalogue is empty after the loading screen and
// fills when the reply comes.
INSTANTIATE_TEST_SUITE_P(Cases, MenuReplyAfterTheLoadingScreen,
                         ::testing::Values(LateReplyCase{"CopyThenTheFreshMenu",
                                                         cachedMenu,
                                                         {200, menuReply},
                                                         {"Other", "Cached"},
                                                         {"Drinks", "Desserts", "Soups"},
                                                         true},
                                           LateReplyCase{"CopyStaysWhenTheReplyFails",
                                                         cachedMenu,
                                                         {500, ""},
                                                         {"Other", "Cached"},
                                                         {"Other", "Cached"},
                                                         false},
                                           LateReplyCase{"CopyStaysWhenTheReplyIsAnEmptyMenu",
                                                         cachedMenu,
                                                         {200, "[]"},
                                                         {"Other", "Cached"},
                                                         {"Other", "Cached"},
                                                         false},
                                           LateReplyCase{"NoCopyThenTheFreshMenu",
                                                         std::nullopt,
                                                         {200, menuReply},
                                                         {},
                                                         {"Drinks", "Desserts", "Soups"},
                                                         true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets the static fields by hand and loads no scene, so the formula is checked without a service
// or any timing.
TEST(MenuGetterProgress, ProgressIsTheShareOfAnsweredPictureRequests) {
    testsupport::TempDir data;
    engine::Engine engine(engine::EngineConfig{data.str(), 1u});
    EXPECT_FLOAT_EQ(MenuGetter::loadingProgressNormalized(), 1.0f) << "before any menu";
    MenuGetter::loadingImageRequests = std::make_shared<std::vector<std::string>>();
    MenuGetter::totalLoadingImageRequests = 4;
    EXPECT_FLOAT_EQ(MenuGetter::loadingProgressNormalized(), 1.0f) << "none pending";
    *MenuGetter::loadingImageRequests = {"a.png"};
    // One of four still pending: (4 - 1) / 4 = 0.75.
    EXPECT_FLOAT_EQ(MenuGetter::loadingProgressNormalized(), 0.75f);
    *MenuGetter::loadingImageRequests = {"a.png", "a.png", "b.png"};
    // Duplicates count singly: three entries are pending although they name two pictures, so (4 -
    // 3) / 4 = 0.25.
    EXPECT_FLOAT_EQ(MenuGetter::loadingProgressNormalized(), 0.25f);
    // Three entries are still listed here, yet a total of 0 has to win and read as full.
    MenuGetter::totalLoadingImageRequests = 0;
    EXPECT_FLOAT_EQ(MenuGetter::loadingProgressNormalized(), 1.0f) << "all answered at once";

    EXPECT_FALSE(MenuGetter::failedToLoad()) << "the built-in menu";
    // failedToLoad() goes by the catalogue: it is false while the built-in menu is there and turns
    // true once the list is empty.
    MealManager::allCatagories.clear();
    EXPECT_TRUE(MenuGetter::failedToLoad());
}

}  // namespace
