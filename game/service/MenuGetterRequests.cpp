// MenuGetter's requests: session headers, sign-in, sending with session renewal, and the
// picture downloads.
#include "game/service/MenuGetter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/net/Http.h"
#include "engine/tasks/Waits.h"
#include "engine/util/Log.h"
#include "game/common/Extentions.h"
#include "game/service/ImageNames.h"
#include "game/service/NativeAppAPI.h"
#include "game/service/RememberedSignIn.h"

namespace {

constexpr long sessionRenewalStatus = 460;
constexpr long tooManyRequestsStatus = 429;
constexpr std::string_view sessionCookiePrefix = ".AspNetCore";

// Pictures to scale down that arrive in the same frame are decoded one per frame, so that a burst
// of replies cannot stall the frame loop.
constexpr std::uint64_t noFrame = std::numeric_limits<std::uint64_t>::max();
// Starts at noFrame, a value the frame counter cannot practically reach, so the first decode of a
// run never has to wait.
std::uint64_t lastDecodeFrame = noFrame;

// A frame number left from an earlier run could match the current frame of a new one and delay its
// first decode for nothing.
engine::ProcessStateReset resetDecodeFrame([] { lastDecodeFrame = noFrame; });

// True once the frame counter has moved on from the last decode. GetTextureRequest writes
// lastDecodeFrame straight after this wait, with no co_await in between, so a task that checks
// later in the same frame finds it taken.
bool DecodeSlotFree() {
    return lastDecodeFrame != engine::Time::frameCount();
}

// A few pictures are fetched at a time. One connection per picture of a whole menu would tie
// every worker of a small server to a kept-alive connection that has nothing more to ask, and
// the rest would wait until they time out.
constexpr int maxPictureDownloads = 4;
// Balanced by DownloadSlot, also when a task stops mid-download, so it is never reset.
int picturesDownloading = 0;

bool DownloadSlotFree() {
    return picturesDownloading < maxPictureDownloads;
}

// Counts a download for as long as the object lives. It sits in the coroutine's frame, so the
// count also drops when the frame is destroyed while the task is suspended in a request.
struct DownloadSlot {
    DownloadSlot() { ++picturesDownloading; }
    ~DownloadSlot() { --picturesDownloading; }
    // A copy would count down on destruction without ever having counted up, which would let more
    // than maxPictureDownloads run.
    DownloadSlot(const DownloadSlot&) = delete;
    DownloadSlot& operator=(const DownloadSlot&) = delete;
};

// HTTP header names are compared without regard to case. The four-iterator form of std::equal also
// compares lengths, so "Cookie" equals "cookie" but not "cookies".
bool SameHeaderName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The casts are needed because std::tolower is undefined for negative values, which a
        // plain char holds for bytes above 0x7F on many platforms.
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Gives at least one part: empty text yields one empty part, and "a," yields "a" and an empty one.
// The parts are views into the caller's text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = text.find(separator);
        // Without a further separator, `at` is npos and substr takes all that is left as the last
        // part.
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

void AddHeader(MenuGetter::HeaderDictionary& headers, std::string name, std::string value) {
    // Searched linearly because the map's own lookup is case-sensitive and would let "Cookie" and
    // "cookie" stand side by side.
    const auto same = std::find_if(headers.begin(), headers.end(), [&name](const auto& entry) {
        return SameHeaderName(entry.first, name);
    });
    if (same == headers.end()) {
        headers.emplace(std::move(name), std::move(value));
    } else if (SameHeaderName(name, "cookie")) {
        // Values "a=1" and "b=2" become "a=1; b=2", kept under the spelling of the name that came
        // first.
        same->second += "; " + value;
    } else {
        // Neither the name nor the values are logged: they may carry the session.
        engine::Log::Error("the host's session headers name one header twice; the first is kept");
    }
}

void AppendJsonString(std::string& out, std::string_view text) {
    constexpr std::string_view hex = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control
        // characters by the test below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += hex[byte >> 4];
                    out += hex[byte & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace

MenuGetter::HeaderDictionary MenuGetter::ConvertHeaderStringToDict(std::string_view text) {
    HeaderDictionary headers;
    for (std::string_view line : Split(text, '\n')) {
        const std::vector<std::string_view> parts = Split(line, ',');
        // An empty line gives one part and a value with a comma in it gives three or more; neither
        // becomes a header.
        if (parts.size() != 2) {
            continue;
        }
        std::string name(parts[0]);
        std::string value(parts[1]);
        if (name.starts_with(sessionCookiePrefix)) {
            // A line ".AspNetCore.X,abc" adds the cookie ".AspNetCore.X=abc"; a second such line
            // is appended to it by AddHeader.
            AddHeader(headers, "cookie", name + "=" + value);
        } else {
            AddHeader(headers, std::move(name), std::move(value));
        }
    }
    return headers;
}

std::string MenuGetter::SignInBody(std::string_view email, std::string_view password) {
    std::string body = "{ \"userName\": ";
    // Escaping keeps a quote or backslash in either text from ending its JSON string early: a"b is
    // sent as "a\"b".
    AppendJsonString(body, email);
    body += ", \"password\": ";
    AppendJsonString(body, password);
    body += " }";
    return body;
}

// The base address already ends in "/", so `path` is given without a leading one. The headers are
// those held at this moment; a request made before a renewal keeps the old ones.
std::shared_ptr<WebRequestContainer> MenuGetter::GenerateWebRequest(std::string_view path) {
    auto container = WebRequestContainer::CreateWebRequest(getAPIUrl() + std::string(path));
    Extentions::SetRequestHeaders(container->request, getAPIHeader());
    return container;
}

std::shared_ptr<WebTextureRequestContainer> MenuGetter::GenerateWebTextureRequest(
    std::string_view path) {
    auto container =
        WebTextureRequestContainer::CreateTextureWebRequest(getAPIUrl() + std::string(path));
    Extentions::SetRequestHeaders(container->request, getAPIHeader());
    return container;
}

engine::Task<> MenuGetter::SendWebRequest(std::shared_ptr<WebRequestContainer> container) {
    container->response = co_await engine::Http::Send(container->request);
    // Any other outcome, a failed connection included, stays in the container for the caller to
    // judge.
    if (container->response.statusCode != sessionRenewalStatus) {
        co_return;
    }
    engine::Log::Info("the service refused the session; renewing it through the host");
    // A kept sign-in is over: the next start asks again.
    RememberedSignIn::Forget();
    // The refusal's text must be handed over before the second send, which overwrites the
    // response.
    NativeAppAPI::newPermissions(container->response.text);
    // getAPIHeader asks the host only when no headers are held, so without this reset the refused
    // ones would be sent again.
    _getAPIHeader.reset();
    container->RefreshWebRequest();
    Extentions::SetRequestHeaders(container->request, getAPIHeader());
    // This reply is not checked for 460 again, so a session refused twice ends here instead of
    // looping.
    container->response = co_await engine::Http::Send(container->request);
}

engine::Task<> MenuGetter::LoginAttempt(std::function<void(bool)> attemptToLogin) {
    co_await engine::EndOfFrame();
    // Built and sent without GenerateWebRequest and SendWebRequest, so a sign-in gets no headers
    // from _getAPIHeader and a 460 starts no renewal.
    engine::HttpRequest request = engine::HttpRequest::Post(
        getAPIUrl() + "api/Account/SignIn",
        SignInBody(loginEmail.value_or(""), loginPassword.value_or("")), "application/json");
    const engine::HttpResponse reply = co_await engine::Http::Send(std::move(request));
    loginNetworkError = reply.connectionError;
    loginHTTPError = reply.httpError;
    // Set anew by every attempt, so a throttling reported earlier, and its waiting time, do not
    // linger after a different answer.
    loginThrottled = reply.statusCode == tooManyRequestsStatus;
    loginRetryAfterSeconds =
        loginThrottled ? engine::RetryAfterSeconds(reply) : std::optional<long>();
    if (loginNetworkError || loginHTTPError) {
        engine::Log::Error("sign-in failed: " + reply.error);
    }
    // Called last, so that the callback can read the flags set above. An empty std::function would
    // throw if called.
    if (attemptToLogin) {
        attemptToLogin(!loginNetworkError && !loginHTTPError);
    }
}

// The name is taken by value because the coroutine still uses it after suspending, when a caller's
// string could be gone.
engine::Task<FetchedPicture> MenuGetter::GetTextureRequest(std::string name, int attempts) {
    const std::string side = std::to_string(pictureSide);
    const std::string path = "api/Images/GetImage?fileName=" + ImageNames::QueryValue(name) +
                             "&width=" + side + "&height=" + side;
    // The loop ends only by co_return. With attempts = 3, `left` runs 3, 2, 1 and the third
    // failure gives up; 0 or less still makes one request.
    for (int left = attempts;; --left) {
        co_await engine::WaitUntil(DownloadSlotFree);
        // Made once a slot is free, so that it carries the headers of a renewal meanwhile.
        std::shared_ptr<WebTextureRequestContainer> container = GenerateWebTextureRequest(path);
        {
            // The block ends as soon as the reply is in, so that waiting for a decode frame does
            // not hold up another download. A retry has to wait for a slot again.
            const DownloadSlot slot;
            // A renewal and its second send happen inside this call and count as one attempt.
            co_await SendWebRequest(container);
        }
        const engine::HttpResponse& reply = container->response;
        if (!reply.httpError && !reply.connectionError) {
            // A picture within the bound is kept as it came and decoded once it is drawn.
            const std::span<const std::uint8_t> bytes = reply.bytes();
            if (std::optional<engine::Picture> streamed = engine::StreamedPicture(
                    std::vector<std::uint8_t>(bytes.begin(), bytes.end()), pictureBound)) {
                co_return FetchedPicture{
                    std::make_shared<const engine::Picture>(std::move(*streamed)),
                    std::move(container->response.text)};
            }
            // A larger one is brought within it here, one per frame.
            co_await engine::WaitUntil(DecodeSlotFree);
            lastDecodeFrame = engine::Time::frameCount();
            // An answer that does not decode within the bound ends the work with no picture; only
            // HTTP and connection errors are tried again.
            std::optional<engine::Picture> picture = container->DecodedPicture(pictureBound, name);
            if (!picture) {
                co_return FetchedPicture{};
            }
            co_return FetchedPicture{std::make_shared<const engine::Picture>(std::move(*picture)),
                                     std::move(container->response.text)};
        }
        if (left <= 1) {
            engine::Log::Error("a picture could not be fetched: " + reply.error);
            co_return FetchedPicture{};
        }
    }
}
