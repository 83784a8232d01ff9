#include "backoffice/SignInThrottle.h"

#include <algorithm>
#include <cctype>

namespace backoffice {
namespace {

// Beyond this many keys, old ones are swept out so random e-mails cannot grow memory for ever.
constexpr std::size_t kSweepAbove = 4096;
constexpr std::size_t kMaxKeyBytes = 254;

std::string AccountKey(std::string_view account) {
    std::string key(account.substr(0, kMaxKeyBytes));
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

}  // namespace

SignInThrottle::SignInThrottle(ThrottleSettings settings, Clock clock)
    : settings(settings), clock(std::move(clock)) {}

std::int64_t SignInThrottle::RetryAfter(std::string_view account, std::string_view address) {
    std::lock_guard lock(mutex);
    const std::int64_t now = clock();
    return std::max(WaitFor(byAccount, AccountKey(account), settings.maxFailuresPerAccount, now),
                    WaitFor(byAddress, std::string(address), settings.maxFailuresPerAddress, now));
}

void SignInThrottle::RecordFailure(std::string_view account, std::string_view address) {
    std::lock_guard lock(mutex);
    const std::int64_t now = clock();
    for (Failures* failures : {&byAccount, &byAddress}) {
        if (failures->size() > kSweepAbove) {
            Forget(*failures, now);
        }
    }
    byAccount[AccountKey(account)].push_back(now);
    byAddress[std::string(address)].push_back(now);
}

void SignInThrottle::RecordSuccess(std::string_view account) {
    std::lock_guard lock(mutex);
    byAccount.erase(AccountKey(account));
}

std::int64_t SignInThrottle::WaitFor(Failures& failures, const std::string& key, int limit,
                                     std::int64_t now) {
    const auto found = failures.find(key);
    if (found == failures.end()) {
        return 0;
    }
    std::deque<std::int64_t>& times = found->second;
    while (!times.empty() && now - times.front() >= settings.windowSeconds) {
        times.pop_front();
    }
    if (times.empty()) {
        failures.erase(found);
        return 0;
    }
    if (static_cast<int>(times.size()) < limit) {
        return 0;
    }
    // The failure that has to leave the window before the count drops below the limit.
    const std::int64_t blocking = times[times.size() - static_cast<std::size_t>(limit)];
    return std::max<std::int64_t>(1, blocking + settings.windowSeconds - now);
}

void SignInThrottle::Forget(Failures& failures, std::int64_t now) {
    std::erase_if(failures, [&](const auto& entry) {
        return entry.second.empty() || now - entry.second.back() >= settings.windowSeconds;
    });
}

}  // namespace backoffice
