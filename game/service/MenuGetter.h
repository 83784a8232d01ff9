#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/pictures/Picture.h"
#include "engine/pictures/PictureCodec.h"
#include "engine/tasks/Task.h"
#include "game/service/WebRequestContainer.h"

// A downloaded picture and the bytes it came in, so that a cache can keep them as they are.
struct FetchedPicture {
    std::shared_ptr<const engine::Picture> picture;  // null when none came
    std::string bytes;

    std::span<const std::uint8_t> encoded() const {
        return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    }
};

// The game's client of the restaurant's back-office service: sign-in, the menu (kept in the
// settings store as "JSON_MENU" for offline starts), the pictures through the picture cache, the
// loading progress, and session renewal through the host on status 460. It is the component of
// "LoadScene"; its state is process-wide so that it outlives that scene.
class MenuGetter : public engine::Component {
public:
    using HeaderDictionary = std::map<std::string, std::string>;

    // Pictures are asked for at this width and height.
    static constexpr int pictureSide = 600;
    // A picture is kept no larger than this: beyond it, one is decoded scaled down or refused
    // before its pixels are allocated, as a service may answer with anything.
    static constexpr engine::PictureSize pictureBound{2 * pictureSide, 2 * pictureSide};

    static std::optional<std::string> loginEmail;
    // Never logged or written anywhere.
    static std::optional<std::string> loginPassword;
    static bool loginNetworkError;
    static bool loginHTTPError;
    // The last sign-in attempt was refused for too many failed ones (status 429), and how long
    // the service asked to wait, when it said so in seconds.
    static bool loginThrottled;
    static std::optional<long> loginRetryAfterSeconds;
    // How many more times a failed menu load may restart the loading scene.
    static std::int32_t numberOfRetriesAllowed;
    // Picture requests still pending when all of them had been started.
    static std::int32_t totalLoadingImageRequests;
    // Image names of the current load's picture requests not yet answered, one entry per
    // request; null until the first menu of the process has been read.
    static std::shared_ptr<std::vector<std::string>> loadingImageRequests;
    static std::string _apiURL;
    // The session's request headers; secrets, never logged.
    static std::optional<HeaderDictionary> _getAPIHeader;

    // The service's base address (ending in "/"), asked of the host once.
    static std::string getAPIUrl();
    // The session headers, asked of the host when absent.
    static HeaderDictionary getAPIHeader();
    // Answered picture requests as a share of all, 0 to 1; 1 whenever none is pending.
    static float loadingProgressNormalized();
    static bool failedToLoad();
    // Whether a stored copy of the menu reads and has something to play, so that a start
    // without the network can still play.
    static bool HasUsableCachedMenu();

    // The host's header text, one "name,value" per line. A line that does not split into
    // exactly two parts at its commas is skipped; a name beginning with ".AspNetCore" becomes
    // the cookie "name=value". Cookies met twice are joined with "; "; any other repeated name
    // keeps its first value.
    static HeaderDictionary ConvertHeaderStringToDict(std::string_view text);
    // { "userName": "...", "password": "..." } with both texts escaped as JSON strings.
    static std::string SignInBody(std::string_view email, std::string_view password);

    // Requests for the base address followed by `path`, with every session header set.
    static std::shared_ptr<WebRequestContainer> GenerateWebRequest(std::string_view path);
    static std::shared_ptr<WebTextureRequestContainer> GenerateWebTextureRequest(
        std::string_view path);

    // Sends and waits; on status 460 hands the reply to the host, asks it for fresh headers and
    // sends once more. The container ends holding the final reply.
    static engine::Task<> SendWebRequest(std::shared_ptr<WebRequestContainer> container);
    // One sign-in with loginEmail and loginPassword; sets the two error flags, then calls
    // `attemptToLogin` with the success.
    static engine::Task<> LoginAttempt(std::function<void(bool)> attemptToLogin);
    // Fetches the menu (or falls back to the cached copy), fills the catalogue, starts every
    // picture request, watches the progress and then opens "GameModeSelection". Runs on the
    // MenuLoadRunner, so it outlives `loadingScene`, the loading scene's menu client: when that
    // scene is left before the reply was read, the cached copy is the catalogue until the reply
    // comes, and a late reply is handled as usual except that no scene is changed any more.
    static engine::Task<> GetMenu(engine::Ref<MenuGetter> loadingScene);
    // Restarts the loading scene while retries are left, else opens "GameModeSelection".
    static engine::Task<> ReAttemptLoad();
    // The picture called `name`, with up to `attempts` requests; no picture when all fail.
    static engine::Task<FetchedPicture> GetTextureRequest(std::string name, int attempts);

protected:
    void Start() override;
};
