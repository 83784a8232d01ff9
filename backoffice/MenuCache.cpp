/*
 * Keeps the finished menu reply in memory and loads it again only when the store's revision
 * differs. Fresh judges the cached fields alone, while Refresh queues its callers on one mutex,
 * asks the store, then writes the fields under a second one. That second mutex is not held while
 * the menu loads, so readers need not wait for it.
 */
#include "backoffice/MenuCache.h"

namespace backoffice {

MenuCache::MenuCache(MenuStore& store, Clock clock) : store(store), clock(std::move(clock)) {}

std::optional<PublishedMenu> MenuCache::Fresh() {
    return FreshAt(clock());
}

std::optional<PublishedMenu> MenuCache::FreshAt(std::int64_t now) {
    std::lock_guard lock(mutex);
    if (!current || replacedHere != store.ReplacedHere() ||
        now - confirmedAt >= kMenuTrustSeconds) {
        return std::nullopt;
    }
    return current;
}

PublishedMenu MenuCache::Refresh() {
    std::lock_guard one(refreshing);
    const std::int64_t now = clock();
    if (std::optional<PublishedMenu> fresh = FreshAt(now)) {
        return *fresh;
    }
    // Read before the revision: an import in between makes the next check ask again.
    const std::uint64_t replaced = store.ReplacedHere();
    std::optional<PublishedMenu> known;
    {
        std::lock_guard lock(mutex);
        known = current;
    }
    if (!known || known->revision != store.Revision()) {
        StoredMenu loaded = store.Load();
        known = PublishedMenu{loaded.revision,
                              std::make_shared<const std::string>(MenuToJson(loaded.menu).dump())};
    }
    std::lock_guard lock(mutex);
    current = known;
    // This time was taken before the store was asked, so a slow load uses up part of the trust
    // period.
    confirmedAt = now;
    replacedHere = replaced;
    return *known;
}

}  // namespace backoffice
