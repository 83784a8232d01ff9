#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "backoffice/Clock.h"
#include "backoffice/MenuStore.h"

namespace backoffice {

// How long the menu is served from memory before the database is asked whether another
// process (the admin tool) has imported a new one.
inline constexpr std::int64_t kMenuTrustSeconds = 1;

struct PublishedMenu {
    std::int64_t revision = 0;
    std::shared_ptr<const std::string> reply;  // the GetMenu body
};

// The GetMenu reply, written once per menu revision rather than once per request.
class MenuCache {
public:
    MenuCache(MenuStore& store, Clock clock);

    // The reply when memory may give it: confirmed within kMenuTrustSeconds, with no import by
    // this process since. Never waits for the database.
    std::optional<PublishedMenu> Fresh();

    // Confirms the revision with the database and writes the reply again when it changed.
    // One caller asks at a time; the ones waiting meanwhile take its answer.
    PublishedMenu Refresh();

private:
    std::optional<PublishedMenu> FreshAt(std::int64_t now);

    MenuStore& store;
    Clock clock;
    std::mutex refreshing;
    std::mutex mutex;  // guards the fields below
    std::optional<PublishedMenu> current;
    std::int64_t confirmedAt = 0;
    std::uint64_t replacedHere = 0;
};

}  // namespace backoffice
