#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace backoffice {

// The key an address is counted under: an IPv4 address as it is (also when it comes mapped
// into IPv6), an IPv6 address by its /64 network, since one client is usually given a whole
// /64. Text that is no address is its own key.
std::string ClientKey(std::string_view address);

// Caps open connections, in all and per client key, so that one client holding many
// connections open cannot take the service from the others.
class ConnectionLimiter {
public:
    // One admitted connection; its place is given back when the slot is destroyed.
    class Slot {
    public:
        Slot(Slot&& other) noexcept;
        Slot& operator=(Slot&&) = delete;
        Slot(const Slot&) = delete;
        ~Slot();

    private:
        friend class ConnectionLimiter;
        Slot(ConnectionLimiter& limiter, std::string key)
            : limiter(&limiter), key(std::move(key)) {}

        ConnectionLimiter* limiter;
        std::string key;
    };

    ConnectionLimiter(std::size_t maxOpen, std::size_t maxOpenPerClient);

    // A slot, or nullopt when the client or the whole service is at its limit.
    std::optional<Slot> TryAdmit(const std::string& clientKey);

    std::size_t Open();

private:
    void Release(const std::string& key);

    std::size_t maxOpen;
    std::size_t maxOpenPerClient;
    std::mutex mutex;
    std::size_t open = 0;
    std::unordered_map<std::string, std::size_t> openPerClient;
};

}  // namespace backoffice
