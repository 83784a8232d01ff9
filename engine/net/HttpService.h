#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/detail/HttpExchange.h"

namespace engine {

// Safety limits of every transfer; a change applies to transfers started afterwards.
struct HttpLimits {
    long connectTimeoutMs = 10'000;
    // A transfer slower than lowSpeedBytesPerSecond for lowSpeedSeconds in a row is aborted,
    // so a server that accepts and then stalls cannot hold a request for long.
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 15;
    long totalTimeoutMs = 60'000;
    std::size_t maxReplyBytes = std::size_t{32} << 20;
};

// The HTTP client of one Engine, on libcurl's multi interface. Transfers advance once per
// frame in the Network slot without ever blocking the frame loop. Every request shares one
// cookie store that lives as long as the service. Game code uses the Http facade (Http.h).
class HttpService : public EngineService {
public:
    explicit HttpService(Engine& engine);
    ~HttpService() override;
    HttpService(const HttpService&) = delete;
    HttpService& operator=(const HttpService&) = delete;

    // Starts a transfer of `request`. The exchange finishes in a later frame, or at once when
    // the transfer cannot start.
    std::shared_ptr<detail::HttpExchange> Start(HttpRequest request);
    // See Http::ClearCookies, Http::KeepCookiesIn and Http::SaveCookies.
    void ClearCookies();
    int KeepCookiesIn(std::string path);
    int SaveCookies();
    std::size_t InFlightCount() const;

    HttpLimits limits;

private:
    class Impl;
    Engine& owner;
    std::uint64_t frameHook = 0;
    std::unique_ptr<Impl> impl;
    std::string cookieFile;  // empty: the cookies last as long as the service
};

}  // namespace engine
