#include "engine/net/detail/CurlTransfer.h"

#include <new>
#include <string_view>
#include <utility>

#include "engine/util/Log.h"

namespace engine::detail {
namespace {

constexpr long kMaxRedirects = 10;

// Only web addresses: a redirect must not reach file://, ftp:// or any other scheme curl knows.
constexpr const char* kAllowedProtocols = "http,https";

// The address without query, fragment and user credentials.
std::string LoggableUrl(const std::string& url) {
    if (url.empty()) {
        return "(no address)";
    }
    std::string result;
    if (CURLU* parsed = curl_url()) {
        if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) ==
            CURLUE_OK) {
            for (CURLUPart part :
                 {CURLUPART_QUERY, CURLUPART_FRAGMENT, CURLUPART_USER, CURLUPART_PASSWORD}) {
                curl_url_set(parsed, part, nullptr, 0);
            }
            char* text = nullptr;
            if (curl_url_get(parsed, CURLUPART_URL, &text, 0) == CURLUE_OK) {
                result = text;
                curl_free(text);
            }
        }
        curl_url_cleanup(parsed);
    }
    if (result.empty()) {
        result = url.substr(0, url.find_first_of("?#"));
        if (result.find('@') != std::string::npos) {
            result = "(a malformed address)";
        }
    }
    return result;
}

// Scheme, host and port, as curl tells hosts apart when it decides whom to send credentials.
struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
};

std::optional<Origin> OriginOf(const char* url) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        return std::nullopt;
    }
    std::optional<Origin> origin;
    if (curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK) {
        origin.emplace();
        const std::pair<CURLUPart, std::string*> parts[] = {{CURLUPART_SCHEME, &origin->scheme},
                                                            {CURLUPART_HOST, &origin->host},
                                                            {CURLUPART_PORT, &origin->port}};
        for (const auto& [part, text] : parts) {
            char* value = nullptr;
            if (curl_url_get(parsed, part, &value, CURLU_DEFAULT_PORT) != CURLUE_OK) {
                origin.reset();
                break;
            }
            *text = value;
            curl_free(value);
        }
    }
    curl_url_cleanup(parsed);
    return origin;
}

// An address that does not parse counts as another host.
bool SameOrigin(const char* a, const char* b) {
    const std::optional<Origin> first = OriginOf(a);
    const std::optional<Origin> second = OriginOf(b);
    return first && second && curl_strequal(first->scheme.c_str(), second->scheme.c_str()) &&
           curl_strequal(first->host.c_str(), second->host.c_str()) && first->port == second->port;
}

bool KeepsMethodOnRedirect(long status) {
    return status == 307 || status == 308;
}

}  // namespace

CurlTransfer::CurlTransfer(HttpRequest req, const HttpLimits& limits, CURLSH* share,
                           std::shared_ptr<HttpExchange> shared)
    : request(std::move(req)),
      exchange(std::move(shared)),
      transferLimits(limits),
      maxReplyBytes(limits.maxReplyBytes) {
    easy = curl_easy_init();
    const CURLcode rc = easy != nullptr ? Configure(limits, share) : CURLE_OUT_OF_MEMORY;
    if (rc != CURLE_OK) {
        Fail(std::string("the request could not be set up: ") + curl_easy_strerror(rc));
        curl_easy_cleanup(easy);
        easy = nullptr;
    }
}

CurlTransfer::~CurlTransfer() {
    curl_easy_cleanup(easy);
    curl_slist_free_all(headerList);
}

CURLcode CurlTransfer::Configure(const HttpLimits& limits, CURLSH* share) {
    CURLcode rc = CURLE_OK;
    // Numbers go through curl's variadic setter, so each must already have the type the
    // option reads (long or curl_off_t).
    auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) {
            rc = curl_easy_setopt(easy, option, value);
        }
    };
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PRIVATE, static_cast<void*>(this));
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_ERRORBUFFER, errorText);
    set(CURLOPT_WRITEFUNCTION, &CurlTransfer::OnReplyBytes);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));

    // The shared jar is only read and written by handles that have cookies switched on.
    set(CURLOPT_SHARE, share);
    set(CURLOPT_COOKIEFILE, "");
    // Set as a header, the request's own cookies would go out on a second Cookie line beside
    // the jar's; given to curl, they are appended to the jar's line.
    if (const std::string* cookies = request.FindHeader("Cookie"); cookies != nullptr) {
        set(CURLOPT_COOKIE, cookies->c_str());
        set(CURLOPT_PREREQFUNCTION, &CurlTransfer::OnPrerequest);
        set(CURLOPT_PREREQDATA, static_cast<void*>(this));
    }

    set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);

    set(CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    set(CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    set(CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytesPerSecond);
    set(CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    // Refuses a reply whose Content-Length is over the cap before its body arrives; replies
    // without one are counted in OnReplyBytes.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReplyBytes));

    if (request.method == HttpMethod::Post) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        set(CURLOPT_POSTFIELDS, request.body.data());
    }
    if (rc == CURLE_OK) {
        rc = BuildHeaderList();
    }
    set(CURLOPT_HTTPHEADER, headerList);
    return rc;
}

CURLcode CurlTransfer::BuildHeaderList() {
    auto append = [this](const std::string& line) {
        curl_slist* grown = curl_slist_append(headerList, line.c_str());
        if (grown != nullptr) {
            headerList = grown;
        }
        return grown != nullptr;
    };
    bool ok = true;
    const std::string* cookies = request.FindHeader("Cookie");
    for (const auto& [name, value] : request.Headers()) {
        if (&value == cookies) {
            continue;  // goes out through the cookie engine, see Configure
        }
        // "Name:" with nothing after it would remove the header instead of sending it empty.
        ok = ok && append(value.empty() ? name + ";" : name + ": " + value);
    }
    if (request.method == HttpMethod::Post) {
        // Without these curl would label the body as a form and, for large bodies, wait for
        // a "100 Continue" that many servers never send.
        if (request.FindHeader("Content-Type") == nullptr) {
            ok = ok && append("Content-Type: " + request.contentType);
        }
        if (request.FindHeader("Expect") == nullptr) {
            ok = ok && append("Expect:");
        }
    }
    return ok ? CURLE_OK : CURLE_OUT_OF_MEMORY;
}

std::size_t CurlTransfer::OnReplyBytes(char* data, std::size_t size, std::size_t count,
                                       void* self) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    const std::size_t length = size * count;
    if (length > transfer.maxReplyBytes - transfer.reply.size()) {
        transfer.replyTooLarge = true;
        return 0;  // anything short of `length` makes curl abort the transfer
    }
    try {
        transfer.reply.append(data, length);
    } catch (const std::bad_alloc&) {
        return 0;  // an exception must not unwind through curl's C frames
    }
    return length;
}

int CurlTransfer::OnPrerequest(void* self, char*, char*, int, int) {
    auto& transfer = *static_cast<CurlTransfer*>(self);
    char* url = nullptr;
    if (curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &url) != CURLE_OK ||
        url == nullptr || SameOrigin(url, transfer.request.url.c_str())) {
        return CURL_PREREQFUNC_OK;
    }
    transfer.onwardUrl = url;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &transfer.redirectStatus);
    return CURL_PREREQFUNC_ABORT;
}

std::optional<HttpRequest> CurlTransfer::OnwardRequest(CURLcode result) const {
    if (result != CURLE_ABORTED_BY_CALLBACK || onwardUrl.empty()) {
        return std::nullopt;
    }
    // As curl itself follows: only 307 and 308 repeat a POST, the others turn it into a GET.
    HttpRequest onward = request.method == HttpMethod::Post && KeepsMethodOnRedirect(redirectStatus)
                             ? HttpRequest::Post(onwardUrl, request.body, request.contentType)
                             : HttpRequest::Get(onwardUrl);
    const std::string* cookies = request.FindHeader("Cookie");
    for (const auto& [name, value] : request.Headers()) {
        if (&value != cookies) {
            onward.SetRequestHeader(name, value);
        }
    }
    Log::Info(Describe() + " is redirected to another host; it goes on without its own cookies");
    return onward;
}

void CurlTransfer::Complete(CURLcode result) {
    if (replyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        Fail("the reply is larger than the limit of " + std::to_string(maxReplyBytes) + " bytes");
        return;
    }
    if (result != CURLE_OK) {
        Fail(errorText[0] != '\0' ? errorText : curl_easy_strerror(result));
        return;
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    HttpResponse& response = exchange->response;
    response.statusCode = status;
    response.text = std::move(reply);
    response.headers = ReplyHeaders();
    response.httpError = status >= 400;
    if (response.httpError) {
        response.error = "the server answered with status " + std::to_string(status);
        Log::Info(Describe() + ": " + response.error);
    }
    exchange->finished = true;
}

std::vector<HttpRequest::Header> CurlTransfer::ReplyHeaders() const {
    std::vector<HttpRequest::Header> headers;
    // Request -1 is the last one of the transfer: the reply after any redirects.
    for (curl_header* header = nullptr;
         (header = curl_easy_nextheader(easy, CURLH_HEADER, -1, header)) != nullptr;) {
        headers.emplace_back(header->name, header->value);
    }
    return headers;
}

void CurlTransfer::Fail(const std::string& reason) {
    exchange->response = HttpResponse{};
    exchange->response.connectionError = true;
    exchange->response.error = reason;
    exchange->finished = true;
    Log::Error(Describe() + " failed: " + reason);
}

std::string CurlTransfer::Describe() const {
    const std::string_view method = request.method == HttpMethod::Post ? "POST" : "GET";
    return "HTTP " + std::string(method) + " " + LoggableUrl(request.url);
}

}  // namespace engine::detail
