/*
 * Checks when a cached menu reply may be reused, when it must be confirmed against the store, and
 * when it is written anew. The fixture stacks a Database, a MenuStore and a MenuCache, with a fake
 * clock that tests move by hand instead of waiting. Fresh() gives the cached menu while it can be
 * trusted, and Refresh() brings it up to date.
 */
#include <gtest/gtest.h>

#include <optional>

#include "backoffice/MenuCache.h"
#include "backoffice/support/FakeClock.h"
#include "backoffice/support/StoreTest.h"

namespace {

using backoffice::MenuCache;
using backoffice::MenuStore;
using backoffice::PublishedMenu;

// Menus made here differ just in the meal's name, so a changed reply can only come from that.
backoffice::Menu OneMealMenu(const std::string& meal) {
    backoffice::Menu menu;
    menu.categories.push_back({1, "Drinks", "", 1, 1.0, {{10, meal, "", 2.5, 5.0, {}}}});
    return menu;
}

std::string ReplyOf(const backoffice::Menu& menu) {
    return backoffice::MenuToJson(menu).dump();
}

class MenuCacheTest : public backofficetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // A skip in the base SetUp() returns from that function alone, so without this check the
        // set-up would go on with a store that is not available.
        if (IsSkipped()) {
            return;
        }
        database.emplace(location);
        store.emplace(*database);
        cache.emplace(*store, clock.Clock());
        store->Replace(OneMealMenu("Tea"), {}, {"test", 0});
    }

    // Optional because they can be built only once SetUp() knows the location. Members are
    // destroyed in reverse order, so the cache goes before the store it was built on, and the
    // store before the database.
    std::optional<backoffice::Database> database;
    std::optional<MenuStore> store;
    backofficetest::FakeClock clock;
    std::optional<MenuCache> cache;
};

TEST_P(MenuCacheTest, WritesTheReplyOncePerRevision) {
    EXPECT_FALSE(cache->Fresh());
    const PublishedMenu first = cache->Refresh();
    EXPECT_EQ(*first.reply, ReplyOf(OneMealMenu("Tea")));
    EXPECT_EQ(first.revision, store->Revision());
    const std::optional<PublishedMenu> fresh = cache->Fresh();
    ASSERT_TRUE(fresh);
    // Compares the pointers, not the texts: the cache must hand out the very same reply object.
    EXPECT_EQ(fresh->reply, first.reply);

    // Exactly the trust time is already too old, so the boundary itself is tested.
    clock.Advance(backoffice::kMenuTrustSeconds);
    EXPECT_FALSE(cache->Fresh());
    // Confirmed again, not written again.
    EXPECT_EQ(cache->Refresh().reply, first.reply);
    EXPECT_TRUE(cache->Fresh());
}

TEST_P(MenuCacheTest, AnImportThroughTheSameStoreShowsAtOnce) {
    cache->Refresh();
    store->Replace(OneMealMenu("Coffee"), {}, {"test", 0});
    // The clock has not moved: the import alone ends the trust, as it went through the store the
    // cache was built on.
    EXPECT_FALSE(cache->Fresh());
    EXPECT_EQ(*cache->Refresh().reply, ReplyOf(OneMealMenu("Coffee")));
}

TEST_P(MenuCacheTest, AnImportByAnotherProcessShowsOnceTheTrustTimeIsOver) {
    const PublishedMenu before = cache->Refresh();
    // A second Database on the same location plays the other process. Its MenuStore is a separate
    // object, so the cache gets no hint of the import.
    backoffice::Database elsewhere(location);
    MenuStore(elsewhere).Replace(OneMealMenu("Coffee"), {}, {"test", 0});
    // Within the trust time the old menu is still served, which is the accepted delay.
    ASSERT_TRUE(cache->Fresh());
    EXPECT_EQ(cache->Fresh()->reply, before.reply);

    clock.Advance(backoffice::kMenuTrustSeconds);
    const PublishedMenu after = cache->Refresh();
    EXPECT_EQ(*after.reply, ReplyOf(OneMealMenu("Coffee")));
    EXPECT_GT(after.revision, before.revision);
}

BACKOFFICE_ON_EACH_STORE(MenuCacheTest);

}  // namespace
