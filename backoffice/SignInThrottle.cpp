#include "backoffice/SignInThrottle.h"

#include <algorithm>
#include <cctype>

#include "backoffice/Database.h"
#include "backoffice/MemorySignInThrottle.h"
#include "backoffice/SharedSignInThrottle.h"

namespace backoffice {
namespace {

constexpr std::size_t kMaxKeyBytes = 254;

}  // namespace

ThrottleKeys ThrottleKeys::Of(std::string_view account, std::string_view address) {
    std::string accountKey(account.substr(0, kMaxKeyBytes));
    std::transform(accountKey.begin(), accountKey.end(), accountKey.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string addressKey(address.substr(0, kMaxKeyBytes));
    // The prefixes keep an e-mail from ever naming an address's count, or the other way round.
    return {"p " + accountKey + '\n' + addressKey, "i " + addressKey, "a " + accountKey};
}

std::unique_ptr<SignInThrottle> MakeSignInThrottle(Database& database, ThrottleSettings settings,
                                                   Clock clock) {
    // A count forgotten while its wait runs would let the next attempt through early.
    settings.forgetAfterSeconds =
        std::max(settings.forgetAfterSeconds, settings.longestWaitSeconds);
    if (database.IsShared()) {
        return std::make_unique<SharedSignInThrottle>(database, settings, std::move(clock));
    }
    return std::make_unique<MemorySignInThrottle>(settings, std::move(clock));
}

}  // namespace backoffice
