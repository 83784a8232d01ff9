/*
 * Runs HTTP transfers on libcurl without blocking: a frame hook calls Pump, which drops abandoned
 * transfers, lets curl advance the others and completes or restarts those that ended. Caller and
 * transfer share one HttpExchange, which carries the reply or failure one way and the abandonment
 * the other. The transfers attach to one curl share that holds the cookies, and an idle handle on
 * the same share lets the service list, add and clear them. KeepCookiesIn has to come before
 * SaveCookies, which writes nothing while no path is set.
 */
#include "engine/net/HttpService.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/files/Files.h"
#include "engine/net/detail/CookieLines.h"
#include "engine/net/detail/CurlTransfer.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// curl_global_init must run once before any other curl call, and not on two threads at once.
struct CurlLibrary {
    CurlLibrary() {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            Log::Error("libcurl could not start; every HTTP request will fail");
        }
    }
    ~CurlLibrary() { curl_global_cleanup(); }
};

// The first call constructs the static, and C++ makes other threads that enter meanwhile wait for
// it, so curl_global_init runs once; the matching cleanup runs at program exit.
void StartCurlOnce() {
    static CurlLibrary library;
}

}  // namespace

class HttpService::Impl {
public:
    Impl() {
        StartCurlOnce();
        multi = curl_multi_init();
        share = curl_share_init();
        if (share != nullptr) {
            // No lock callbacks are set, so the handles attached to this share must all be used
            // from one thread.
            curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        }
        // A handle that never transfers: emptying the jar needs a handle attached to it.
        jar = curl_easy_init();
        if (jar != nullptr && share != nullptr) {
            curl_easy_setopt(jar, CURLOPT_SHARE, share);
            curl_easy_setopt(jar, CURLOPT_COOKIEFILE, "");
        }
        if (!Ready()) {
            Log::Error(
                "the HTTP client could not start (libcurl is out of memory); every "
                "HTTP request will fail");
        }
    }

    ~Impl() {
        // Each handle leaves the multi handle before it is cleaned up, as libcurl requires. Fail
        // marks the exchange finished, so whoever still holds it sees an end; an abandoned one has
        // no waiter to tell.
        for (auto& transfer : transfers) {
            curl_multi_remove_handle(multi, transfer->handle());
            if (!transfer->abandoned()) {
                transfer->Fail("the HTTP client shut down before the reply came");
            }
        }
        // Easy handles first: the share refuses to go while a handle still uses it.
        transfers.clear();
        curl_easy_cleanup(jar);
        curl_multi_cleanup(multi);
        curl_share_cleanup(share);
    }

    bool Ready() const { return multi != nullptr && share != nullptr && jar != nullptr; }

    // Takes over the request and reports through `exchange`. On a failure the transfer is
    // destroyed on return, but the shared exchange already carries the error, so the caller needs
    // no other signal.
    void Start(HttpRequest request, const HttpLimits& limits,
               std::shared_ptr<detail::HttpExchange> exchange) {
        auto transfer =
            std::make_unique<detail::CurlTransfer>(std::move(request), limits, share, exchange);
        if (transfer->handle() == nullptr) {
            return;  // it has already failed
        }
        if (!Ready()) {
            transfer->Fail("the HTTP client did not start");
            return;
        }
        if (const CURLMcode rc = curl_multi_add_handle(multi, transfer->handle()); rc != CURLM_OK) {
            transfer->Fail(std::string("the transfer could not start: ") + curl_multi_strerror(rc));
            return;
        }
        // Stored only once curl has accepted the handle: everything in `transfers` is attached to
        // `multi`, which Remove, DropAbandoned and the destructor rely on.
        transfers.push_back(std::move(transfer));
    }

    void ClearCookies() {
        if (jar != nullptr) {
            curl_easy_setopt(jar, CURLOPT_COOKIELIST, "ALL");
        }
    }

    // The store's cookies, one Netscape cookie-file line each.
    std::vector<std::string> CookieLines() const {
        std::vector<std::string> lines;
        curl_slist* list = nullptr;
        if (jar == nullptr || curl_easy_getinfo(jar, CURLINFO_COOKIELIST, &list) != CURLE_OK) {
            return lines;
        }
        for (const curl_slist* item = list; item != nullptr; item = item->next) {
            lines.emplace_back(item->data);
        }
        curl_slist_free_all(list);
        return lines;
    }

    void AddCookieLine(const std::string& line) {
        if (jar != nullptr) {
            curl_easy_setopt(jar, CURLOPT_COOKIELIST, line.c_str());
        }
    }

    // Once per frame. curl_multi_perform only does what the sockets allow right now.
    void Pump() {
        // Comes before curl advances anything, so no more work goes into a transfer that was given
        // up by now.
        DropAbandoned();
        if (transfers.empty()) {
            return;
        }
        int running = 0;
        if (const CURLMcode rc = curl_multi_perform(multi, &running); rc != CURLM_OK) {
            Log::Error(std::string("the HTTP client failed to advance its transfers: ") +
                       curl_multi_strerror(rc));
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            // The message is freed when its handle leaves the multi handle: copy it first.
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            auto it = std::find_if(transfers.begin(), transfers.end(),
                                   [easy](const auto& t) { return t->handle() == easy; });
            if (it == transfers.end()) {
                continue;
            }
            // A transfer stopped at a redirect to another origin yields a new request. Its
            // exchange and limits are copied out before Remove destroys it, and the new transfer
            // finishes the same exchange, so the waiting caller sees one request. Start may
            // reallocate `transfers`, so `it` must not be used afterwards.
            if (std::optional<HttpRequest> onward = (*it)->OnwardRequest(result)) {
                const std::shared_ptr<detail::HttpExchange> exchange = (*it)->sharedExchange();
                const HttpLimits limits = (*it)->limits();
                Remove(it);
                Start(std::move(*onward), limits, exchange);
            } else {
                (*it)->Complete(result);
                Remove(it);
            }
        }
    }

    std::size_t InFlightCount() const { return transfers.size(); }

private:
    using TransferList = std::vector<std::unique_ptr<detail::CurlTransfer>>;

    void Remove(TransferList::iterator it) {
        curl_multi_remove_handle(multi, (*it)->handle());
        transfers.erase(it);
    }

    // Nobody waits for these any more: cancel them rather than finish them.
    void DropAbandoned() {
        for (auto it = transfers.begin(); it != transfers.end();) {
            if ((*it)->abandoned()) {
                curl_multi_remove_handle(multi, (*it)->handle());
                it = transfers.erase(it);
            } else {
                ++it;
            }
        }
    }

    CURLM* multi = nullptr;
    CURLSH* share = nullptr;
    CURL* jar = nullptr;
    TransferList transfers;
};

HttpService::HttpService(Engine& engine) : owner(engine), impl(std::make_unique<Impl>()) {
    // Registered last, once impl exists, because the hook calls into it.
    frameHook = owner.AddFrameHook(FrameSlot::Network, [this] { impl->Pump(); });
}

HttpService::~HttpService() {
    // The hook captures `this`, so it has to go before the members do; destroying impl then fails
    // the transfers still in flight.
    owner.RemoveFrameHook(frameHook);
}

std::shared_ptr<detail::HttpExchange> HttpService::Start(HttpRequest request) {
    auto exchange = std::make_shared<detail::HttpExchange>();
    impl->Start(std::move(request), limits, exchange);
    return exchange;
}

// The path is kept, so a later SaveCookies can create the file again.
void HttpService::ClearCookies() {
    impl->ClearCookies();
    if (!cookieFile.empty() && Files::Exists(cookieFile)) {
        Files::Delete(cookieFile);
    }
}

int HttpService::KeepCookiesIn(std::string path) {
    // Remembered before the file is looked for, so that SaveCookies can create it on a first run.
    cookieFile = std::move(path);
    if (!Files::Exists(cookieFile)) {
        return 0;
    }
    const std::optional<std::string> text = Files::ReadText(cookieFile);
    if (!text) {
        return 0;
    }
    const std::int64_t now = std::time(nullptr);
    int added = 0;
    int damaged = 0;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        // The extra 1 drops the line break, and std::min covers a last line without one. For
        // "a\nb" the first pass removes 2 characters and leaves "b"; the second would remove 2 but
        // is held to 1.
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        if (line.empty()) {
            continue;
        }
        // An expiry of 0 is valid but lies in the past, so such a line is passed over without
        // counting as damaged.
        const std::optional<std::int64_t> expiry = detail::CookieExpiry(line);
        if (!expiry) {
            ++damaged;
        } else if (*expiry > now) {
            impl->AddCookieLine(std::string(line));
            ++added;
        }
    }
    // Neither the lines nor the cookies' names are logged: they carry sessions.
    if (damaged > 0) {
        Log::Error(std::to_string(damaged) + " line(s) of the cookie file " + cookieFile +
                   " are not cookies and were skipped; the next SaveCookies rewrites the file");
    }
    return added;
}

int HttpService::SaveCookies() {
    if (cookieFile.empty()) {
        return 0;
    }
    const std::int64_t now = std::time(nullptr);
    std::string text;
    int kept = 0;
    for (const std::string& line : impl->CookieLines()) {
        const std::optional<std::int64_t> expiry = detail::CookieExpiry(line);
        if (expiry && *expiry > now) {
            text += line + '\n';
            ++kept;
        }
    }
    // An old file left in place could bring its cookies back at the next KeepCookiesIn.
    if (kept == 0) {
        if (Files::Exists(cookieFile)) {
            Files::Delete(cookieFile);
        }
        return 0;
    }
    // A failed write returns 0, the same as having nothing to save.
    return Files::WriteText(cookieFile, text, FileAccess::OwnerOnly) ? kept : 0;
}

std::size_t HttpService::InFlightCount() const {
    return impl->InFlightCount();
}

}  // namespace engine
