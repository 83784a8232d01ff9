/*
 * Counts open connections in all and per client key, and refuses a new one once either count has
 * reached its cap. TryAdmit raises both counts and hands back a slot; destroying the slot calls
 * Release, which lowers them again. One mutex guards both counts, and the limiter must outlive its
 * slots, which point back to it.
 */
#include "backoffice/ConnectionLimiter.h"

#include <arpa/inet.h>

#include <cstring>

namespace backoffice {

std::string ClientKey(std::string_view address) {
    const std::string text(address);
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) != 1) {
        return text;
    }
    char shown[INET6_ADDRSTRLEN] = {};
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        inet_ntop(AF_INET, v6.s6_addr + 12, shown, sizeof shown);
        return shown;
    }
    // Clearing the lower 64 bits turns 2001:db8:1:2:3:4:5:6 into the key 2001:db8:1:2::/64.
    std::memset(v6.s6_addr + 8, 0, 8);
    inet_ntop(AF_INET6, &v6, shown, sizeof shown);
    return std::string(shown) + "/64";
}

ConnectionLimiter::Slot::Slot(Slot&& other) noexcept
    : limiter(other.limiter), key(std::move(other.key)) {
    // The moved-from slot must not release, or one connection would be given back twice.
    other.limiter = nullptr;
}

ConnectionLimiter::Slot::~Slot() {
    if (limiter != nullptr) {
        limiter->Release(key);
    }
}

ConnectionLimiter::ConnectionLimiter(std::size_t maxOpen, std::size_t maxOpenPerClient)
    : maxOpen(maxOpen), maxOpenPerClient(maxOpenPerClient) {}

std::optional<ConnectionLimiter::Slot> ConnectionLimiter::TryAdmit(const std::string& clientKey) {
    std::lock_guard lock(mutex);
    if (open >= maxOpen) {
        return std::nullopt;
    }
    const auto found = openPerClient.find(clientKey);
    if ((found == openPerClient.end() ? 0 : found->second) >= maxOpenPerClient) {
        return std::nullopt;
    }
    ++openPerClient[clientKey];
    ++open;
    return Slot(*this, clientKey);
}

std::size_t ConnectionLimiter::Open() {
    std::lock_guard lock(mutex);
    return open;
}

void ConnectionLimiter::Release(const std::string& key) {
    std::lock_guard lock(mutex);
    --open;
    const auto found = openPerClient.find(key);
    // Dropping a key at zero keeps the map from growing with every client ever seen.
    if (found != openPerClient.end() && --found->second == 0) {
        openPerClient.erase(found);
    }
}

}  // namespace backoffice
