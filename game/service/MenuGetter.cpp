#include "game/service/MenuGetter.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/ProcessState.h"
#include "engine/storage/Settings.h"
#include "engine/tasks/Waits.h"
#include "engine/util/Log.h"
#include "game/catalogue/MealManager.h"
#include "game/menus/LevelLoader.h"
#include "game/service/CatagoryHolder.h"
#include "game/service/GoogleEventsManager.h"
#include "game/service/MenuLoadRunner.h"
#include "game/service/NativeAppAPI.h"
#include "game/service/RememberedSignIn.h"
#include "game/service/SpriteCacheManager.h"

std::optional<std::string> MenuGetter::loginEmail;
std::optional<std::string> MenuGetter::loginPassword;
bool MenuGetter::loginNetworkError = false;
bool MenuGetter::loginHTTPError = false;
bool MenuGetter::loginThrottled = false;
std::optional<long> MenuGetter::loginRetryAfterSeconds;
std::int32_t MenuGetter::numberOfRetriesAllowed = 1;
std::int32_t MenuGetter::totalLoadingImageRequests = 0;
std::shared_ptr<std::vector<std::string>> MenuGetter::loadingImageRequests;
std::string MenuGetter::_apiURL;
std::optional<MenuGetter::HeaderDictionary> MenuGetter::_getAPIHeader;

namespace {

engine::ProcessStateReset resetMenuGetter([] {
    MenuGetter::loginEmail.reset();
    MenuGetter::loginPassword.reset();
    MenuGetter::loginNetworkError = false;
    MenuGetter::loginHTTPError = false;
    MenuGetter::loginThrottled = false;
    MenuGetter::loginRetryAfterSeconds.reset();
    MenuGetter::numberOfRetriesAllowed = 1;
    MenuGetter::totalLoadingImageRequests = 0;
    MenuGetter::loadingImageRequests.reset();
    MenuGetter::_apiURL.clear();
    MenuGetter::_getAPIHeader.reset();
});

using LoadResult = GoogleEventsManager::LoadResult;
using Catagories = std::vector<std::shared_ptr<Catagory>>;

const std::string cachedMenuKey = "JSON_MENU";
constexpr float progressCheckSeconds = 1.0f;
constexpr int checksWithoutProgress = 10;

std::optional<Catagories> ReadMenu(const std::string& wrapped, const char* what) {
    std::string error;
    std::optional<CatagoryHolder> holder = CatagoryHolder::FromJson(wrapped, &error);
    if (!holder) {
        engine::Log::Error(std::string(what) + " does not read as a menu: " + error);
        return std::nullopt;
    }
    return std::move(holder->catagories);
}

// Without meals a category cannot be played, so it is not shown.
bool Playable(const std::shared_ptr<Catagory>& catagory) {
    return !catagory->menuItems.empty();
}

// The reply when it reads as a menu with something to play (then it also becomes the cached
// copy). An empty menu must not replace a good copy: the player would get an empty game.
std::optional<Catagories> ReadReply(const engine::HttpResponse& reply) {
    const std::string wrapped = "{\"catagories\":" + reply.text + "}";
    std::optional<Catagories> catagories = ReadMenu(wrapped, "the menu reply");
    if (!catagories) {
        return std::nullopt;
    }
    if (std::none_of(catagories->begin(), catagories->end(), Playable)) {
        engine::Log::Error("the menu reply holds no category with meals (" +
                           std::to_string(catagories->size()) +
                           " categories); it is neither used nor stored");
        return std::nullopt;
    }
    engine::Settings& settings = engine::Engine::Current().settings();
    // The same menu as last time is not written again: a write waits for the disk.
    if (!settings.HasKey(cachedMenuKey) || settings.GetString(cachedMenuKey) != wrapped) {
        settings.SetString(cachedMenuKey, wrapped);
    }
    engine::Log::Info("LOADED_MENU, length: " + std::to_string(catagories->size()));
    return catagories;
}

// The stored copy when there is one that reads as a menu.
std::optional<Catagories> ReadStoredCopy() {
    engine::Settings& settings = engine::Engine::Current().settings();
    if (!settings.HasKey(cachedMenuKey)) {
        engine::Log::Error("no menu is cached on this device yet");
        return std::nullopt;
    }
    return ReadMenu(settings.GetString(cachedMenuKey), "the cached menu");
}

std::optional<Catagories> ReadCachedCopy() {
    std::optional<Catagories> catagories = ReadStoredCopy();
    if (catagories) {
        engine::Log::Info("CACHED_MENU, length: " + std::to_string(catagories->size()));
    }
    return catagories;
}

// Reports the reply's failure; true when there was one.
bool ReportFailedReply(const engine::HttpResponse& reply) {
    if (reply.httpError) {
        engine::Log::Error("the menu request failed: " + reply.error);
        GoogleEventsManager::GameLoaded(LoadResult::HttpError, "");
        return true;
    }
    if (reply.connectionError) {
        engine::Log::Error("the menu request failed: " + reply.error);
        GoogleEventsManager::GameLoaded(LoadResult::NetworkError, "");
        return true;
    }
    return false;
}

Catagories PlayableInServiceOrder(Catagories catagories) {
    std::erase_if(catagories, [](const auto& catagory) { return !Playable(catagory); });
    std::stable_sort(catagories.begin(), catagories.end(),
                     [](const auto& a, const auto& b) { return a->index < b->index; });
    return catagories;
}

void RequestPicture(const std::shared_ptr<std::vector<std::string>>& pending,
                    const std::string& imageName,
                    std::function<void(std::shared_ptr<const engine::Picture>)> usePicture) {
    pending->push_back(imageName);
    SpriteCacheManager::StartSpriteRequest(
        imageName, [pending, imageName, usePicture = std::move(usePicture)](
                       std::shared_ptr<const engine::Picture> picture) {
            if (auto entry = std::find(pending->begin(), pending->end(), imageName);
                entry != pending->end()) {
                pending->erase(entry);
            }
            if (picture) {
                usePicture(std::move(picture));
            }
        });
}

// The callbacks hold the list of their own load, so a late answer to an earlier load cannot
// count towards a later one.
void StartPictureRequests() {
    auto pending = std::make_shared<std::vector<std::string>>();
    MenuGetter::loadingImageRequests = pending;
    for (const std::shared_ptr<Catagory>& catagory : MealManager::allCatagories) {
        RequestPicture(pending, catagory->image,
                       [catagory](auto picture) { catagory->sprite = std::move(picture); });
        for (const std::shared_ptr<Meal>& meal : catagory->menuItems) {
            if (!meal->image.empty()) {
                RequestPicture(pending, meal->image,
                               [meal](auto picture) { meal->mealImage = std::move(picture); });
            }
        }
    }
    MenuGetter::totalLoadingImageRequests = static_cast<std::int32_t>(pending->size());
}

// Filters and sorts the categories read, makes them the catalogue and starts their pictures.
void UseCatagories(Catagories catagories) {
    try {
        MealManager::allCatagories = PlayableInServiceOrder(std::move(catagories));
        StartPictureRequests();
    } catch (const std::exception& failure) {
        engine::Log::Error(std::string("setting up the menu failed: ") + failure.what());
        GoogleEventsManager::GameLoaded(LoadResult::UnkownError, failure.what());
    }
}

// One menu load, shared by its tasks on the runner.
struct MenuLoad {
    // The menu client of the loading scene that started the load; empty once that scene is
    // gone. Only while it is open does the load change scenes.
    engine::Ref<MenuGetter> loadingScene;
    bool replied = false;
    bool copyInUse = false;

    bool SceneOpen() const { return static_cast<bool>(loadingScene); }
};

// The loading screen moves on by itself once its shown progress is full, also while the menu
// request is still waiting (a service that accepts and then stalls). The stored copy then
// serves until the reply is read.
engine::Task<> UseCopyIfLeftWaiting(std::shared_ptr<MenuLoad> load) {
    // A plain pointer: the frame holds `load` while it waits, and GCC 12 destroys a temporary
    // with a non-trivial destructor in a co_await expression twice.
    const MenuLoad* state = load.get();
    co_await engine::WaitUntil([state] { return state->replied || !state->SceneOpen(); });
    if (load->replied) {
        co_return;
    }
    engine::Log::Info("the loading screen moved on before the menu reply came");
    if (std::optional<Catagories> copy = ReadCachedCopy()) {
        UseCatagories(std::move(*copy));
        load->copyInUse = true;
    }
}

// Ends when every picture has been answered, or after checksWithoutProgress checks in a row
// that saw none.
engine::Task<> WatchProgress() {
    float last = 0.0f;
    int stalled = 0;
    while (true) {
        co_await engine::WaitRealSeconds(progressCheckSeconds);
        const float progress = MenuGetter::loadingProgressNormalized();
        if (progress >= 1.0f) {
            co_return;
        }
        stalled = progress > last ? 1 : stalled + 1;
        last = progress;
        if (stalled >= checksWithoutProgress) {
            co_return;
        }
    }
}

}  // namespace

std::string MenuGetter::getAPIUrl() {
    if (_apiURL.empty()) {
        _apiURL = NativeAppAPI::getAPIUrl();
    }
    return _apiURL;
}

MenuGetter::HeaderDictionary MenuGetter::getAPIHeader() {
    if (!_getAPIHeader) {
        _getAPIHeader = ConvertHeaderStringToDict(NativeAppAPI::getRequestHeader());
    }
    return *_getAPIHeader;
}

float MenuGetter::loadingProgressNormalized() {
    if (!loadingImageRequests || totalLoadingImageRequests == 0 || loadingImageRequests->empty()) {
        return 1.0f;
    }
    const auto pending = static_cast<float>(loadingImageRequests->size());
    const auto total = static_cast<float>(totalLoadingImageRequests);
    return (total - pending) / total;
}

bool MenuGetter::failedToLoad() {
    return MealManager::allCatagories.empty();
}

bool MenuGetter::HasUsableCachedMenu() {
    const std::optional<Catagories> copy = ReadStoredCopy();
    return copy && std::any_of(copy->begin(), copy->end(), Playable);
}

void MenuGetter::Start() {
    GoogleEventsManager::GameOpened();
    // A run that starts here rather than on the sign-in screen still has its kept sign-in.
    RememberedSignIn::Restore();
    // One menu load at a time: a new loading scene replaces a load still waiting for its reply.
    MenuLoadRunner& runner = MenuLoadRunner::Instance();
    runner.StopAllTasks();
    runner.StartTask(GetMenu(engine::Ref<MenuGetter>(this)));
}

engine::Task<> MenuGetter::ReAttemptLoad() {
    if (numberOfRetriesAllowed > 0) {
        --numberOfRetriesAllowed;
        LevelLoader::LoadMenuLoader();
    } else {
        LevelLoader::LoadGameModeSelection();
    }
    co_return;
}

engine::Task<> MenuGetter::GetMenu(engine::Ref<MenuGetter> loadingScene) {
    MealManager::allCatagories.clear();
    auto load = std::make_shared<MenuLoad>();
    load->loadingScene = std::move(loadingScene);
    MenuLoadRunner::Instance().StartTask(UseCopyIfLeftWaiting(load));

    std::shared_ptr<WebRequestContainer> menuRequest = GenerateWebRequest("api/Menu/GetMenu");
    co_await SendWebRequest(menuRequest);
    load->replied = true;

    std::optional<Catagories> catagories;
    if (!ReportFailedReply(menuRequest->response)) {
        catagories = ReadReply(menuRequest->response);
    }
    // A copy already in use stays: reading it again would only replace it by its twin.
    if (!catagories && !load->copyInUse) {
        catagories = ReadCachedCopy();
    }
    if (catagories) {
        UseCatagories(std::move(*catagories));
    }

    if (MealManager::allCatagories.empty()) {
        if (load->SceneOpen()) {
            co_await ReAttemptLoad();
        }
        co_return;
    }

    co_await WatchProgress();

    engine::Log::Info("LL!");
    GoogleEventsManager::GameLoaded(
        MealManager::allCatagories.empty() ? LoadResult::ZeroCategories : LoadResult::Successfully,
        "");
    // The player may be anywhere by now; only the loading scene hands over to the next one.
    if (load->SceneOpen()) {
        LevelLoader::LoadGameModeSelection();
    }
}
