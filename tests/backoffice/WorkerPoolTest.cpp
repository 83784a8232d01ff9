#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>

#include "backoffice/WorkerPool.h"

namespace {

using backoffice::WorkerPool;

// Sets its promise when destroyed.
struct Releaser {
    explicit Releaser(std::promise<void>& release) : release(&release) {}
    Releaser(const Releaser& other) = default;
    ~Releaser() {
        if (last.use_count() == 1) {
            release->set_value();
        }
    }
    std::promise<void>* release;
    std::shared_ptr<int> last = std::make_shared<int>();
};

TEST(WorkerPool, RefusesWorkBeyondItsQueueAndDropsWhatNeverStarted) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    std::atomic<int> ran = 0;
    {
        WorkerPool pool(1, 2);
        ASSERT_TRUE(pool.TryPost([&] {
            started.set_value();
            released.wait();
            ++ran;
        }));
        started.get_future().wait();
        // The one thread is busy: two may wait, a third is refused.
        EXPECT_TRUE(pool.TryPost([&] { ++ran; }));
        // Only dropping this one unrun lets the first task end: run in turn, it would wait
        // for the first for ever.
        EXPECT_TRUE(pool.TryPost([&, releaser = Releaser(release)] { ++ran; }));
        EXPECT_FALSE(pool.TryPost([&] { ++ran; }));
    }
    EXPECT_EQ(ran, 1);
}

TEST(WorkerPool, RunsAsManyTasksAtOnceAsItHasThreads) {
    WorkerPool pool(4, 100);
    EXPECT_EQ(pool.Threads(), 4u);
    // Each task waits for all four: with fewer threads they would wait for ever.
    std::latch allIn(4);
    std::latch done(4);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(pool.TryPost([&] {
            allIn.arrive_and_wait();
            done.count_down();
        }));
    }
    done.wait();
}

}  // namespace
