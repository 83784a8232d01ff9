#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/HttpService.h"
#include "engine/net/detail/HttpExchange.h"

namespace engine::detail {

// One libcurl easy handle together with everything it points at (URL, body, header list,
// reply buffer, error buffer), so that all of it lives exactly as long as the transfer.
// Moving it would leave curl with dangling pointers, hence neither copyable nor movable.
class CurlTransfer {
public:
    // On a handle that cannot be made or configured the exchange ends at once with a
    // connection error and handle() is null.
    CurlTransfer(HttpRequest request, const HttpLimits& limits, CURLSH* share,
                 std::shared_ptr<HttpExchange> exchange);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* handle() const { return easy; }
    bool abandoned() const { return exchange->abandoned; }
    const std::shared_ptr<HttpExchange>& sharedExchange() const { return exchange; }
    const HttpLimits& limits() const { return transferLimits; }

    // After a transfer that curl has finished: the request that carries it on when it stopped
    // at a redirect to another host that its own cookies must not reach (see OnPrerequest).
    std::optional<HttpRequest> OnwardRequest(CURLcode result) const;

    // Hands the outcome of a transfer that curl has finished to the exchange.
    void Complete(CURLcode result);
    // Ends the exchange with a connection error and logs `reason`.
    void Fail(const std::string& reason);

private:
    static std::size_t OnReplyBytes(char* data, std::size_t size, std::size_t count, void* self);
    // Before each request on a connection: stops a request that carries its own cookies when a
    // redirect has taken it to another scheme, host or port. curl keeps a Cookie header set by
    // hand to the first host, but not the cookies given through CURLOPT_COOKIE.
    static int OnPrerequest(void* self, char* remoteIp, char* localIp, int remotePort,
                            int localPort);
    CURLcode Configure(const HttpLimits& limits, CURLSH* share);
    CURLcode BuildHeaderList();
    std::vector<HttpRequest::Header> ReplyHeaders() const;
    // "HTTP GET <address>" for the log; the address leaves out query, fragment and
    // credentials, which may carry tokens.
    std::string Describe() const;

    HttpRequest request;
    std::shared_ptr<HttpExchange> exchange;
    HttpLimits transferLimits;
    std::size_t maxReplyBytes;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string reply;
    bool replyTooLarge = false;
    // Where a redirect to another host pointed, and the status that sent it there.
    std::string onwardUrl;
    long redirectStatus = 0;
    char errorText[CURL_ERROR_SIZE] = {};
};

}  // namespace engine::detail
