/*
 * Exercises a cache of encoded pictures keyed by menu revision, file name and final size. Find
 * takes the box a client asked for and works out the final size from the picture's original size,
 * which the cache learns through Store. FindOrMake takes the final key and calls the given maker
 * on a miss. The tests cover the limit on bytes, many threads asking at once, failed makers and a
 * change of revision.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "backoffice/RenderingCache.h"

namespace {

using backoffice::PictureSize;
using backoffice::Rendering;
using backoffice::RenderingCache;
using backoffice::RenderingKey;

std::shared_ptr<const Rendering> Made(std::size_t bytes, const std::string& tag = "\"t\"") {
    return std::make_shared<const Rendering>(Rendering{"image/png", std::string(bytes, 'x'), tag});
}

constexpr PictureSize kOriginal{600, 300};

TEST(RenderingCache, BoxesThatFitToOneSizeShareItsRendering) {
    RenderingCache cache(1 << 20);
    // Nothing is stored yet, so the original size is unknown and the box cannot be turned into a
    // key.
    EXPECT_FALSE(cache.Find(1, "tea.png", {600, 600}));
    cache.Store({1, "tea.png", {600, 300}}, kOriginal, Made(100));
    ASSERT_EQ(cache.OriginalSize(1, "tea.png"), kOriginal);
    // Every box at least as large as the picture gets the picture's own size.
    for (const PictureSize box : {PictureSize{600, 300}, PictureSize{600, 600},
                                  PictureSize{4096, 4096}, PictureSize{1000, 300}}) {
        EXPECT_TRUE(cache.Find(1, "tea.png", box)) << box.width << "x" << box.height;
    }
    // This box fits to 300x150, a size that was never stored.
    EXPECT_FALSE(cache.Find(1, "tea.png", {300, 300}));
    EXPECT_FALSE(cache.Find(2, "tea.png", {600, 600})) << "another revision";
    EXPECT_FALSE(cache.Find(1, "cake.png", {600, 600}));
    EXPECT_EQ(cache.Count(), 1u);
}

TEST(RenderingCache, KeepsNoMoreThanItsBytesDroppingTheLeastRecentlyUsed) {
    constexpr std::size_t kLimit = 10'000;
    RenderingCache cache(kLimit);
    cache.Store({1, "tea.png", {600, 300}}, kOriginal, Made(1000));
    for (int width = 1; width <= 200; ++width) {
        cache.FindOrMake({1, "tea.png", {width, width / 2 + 1}}, [] { return Made(1000); });
        // The first one stays in use, so it stays.
        ASSERT_TRUE(cache.Find(1, "tea.png", {600, 300})) << width;
        EXPECT_LE(cache.Bytes(), kLimit) << width;
    }
    // Ten bodies of 1000 bytes would fill the limit exactly, but an entry is charged for more than
    // its body, so at most nine fit.
    EXPECT_LT(cache.Count(), 10u);
    EXPECT_GT(cache.Count(), 1u);
    // One larger than the whole store is served but not kept.
    EXPECT_TRUE(cache.FindOrMake({1, "tea.png", {600, 299}}, [] { return Made(kLimit); }));
    EXPECT_FALSE(cache.Find(1, "tea.png", {600, 299}));
    EXPECT_LE(cache.Bytes(), kLimit);
}

TEST(RenderingCache, OneRenderingIsMadeOnceHoweverManyAskAtOnce) {
    RenderingCache cache(1 << 20);
    std::atomic<int> made = 0;
    std::vector<std::thread> askers;
    std::vector<std::shared_ptr<const Rendering>> got(16);
    for (std::size_t i = 0; i < got.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // its own element of got, so the writes need no lock.
        askers.emplace_back([&, i] {
            got[i] = cache.FindOrMake({1, "tea.png", {60, 30}}, [&] {
                ++made;
                // The pause keeps the making under way long enough for the other threads to arrive
                // and have to wait for it.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                return Made(10);
            });
        });
    }
    for (std::thread& asker : askers) {
        asker.join();
    }
    EXPECT_EQ(made, 1);
    for (const auto& rendering : got) {
        // This compares pointers: all askers share one object, not equal copies.
        EXPECT_EQ(rendering, got.front());
    }
}

TEST(RenderingCache, AFailedRenderingIsTriedAgainByTheNextAsker) {
    RenderingCache cache(1 << 20);
    const RenderingKey key{1, "tea.png", {60, 30}};
    // Neither an empty result nor an exception may leave the key marked as being made, or the last
    // call here would get the old failure or wait for a maker that is gone.
    EXPECT_FALSE(cache.FindOrMake(key, [] { return nullptr; }));
    EXPECT_THROW(
        cache.FindOrMake(key, []() -> std::shared_ptr<const Rendering> { throw std::bad_alloc(); }),
        std::bad_alloc);
    EXPECT_TRUE(cache.FindOrMake(key, [] { return Made(10); }));
}

TEST(RenderingCache, ANewerRevisionsSizeReplacesTheOlderOne) {
    RenderingCache cache(1 << 20);
    cache.Store({1, "tea.png", {600, 300}}, kOriginal, Made(10));
    cache.Store({2, "tea.png", {100, 100}}, {100, 100}, Made(10));
    EXPECT_EQ(cache.OriginalSize(2, "tea.png"), (PictureSize{100, 100}));
    // The cache remembers one original size per name, so the older revision now has none.
    EXPECT_FALSE(cache.OriginalSize(1, "tea.png"));
    // A late store of the older revision does not bring it back.
    cache.Store({1, "tea.png", {300, 150}}, kOriginal, Made(10));
    EXPECT_EQ(cache.OriginalSize(2, "tea.png"), (PictureSize{100, 100}));
}

}  // namespace
