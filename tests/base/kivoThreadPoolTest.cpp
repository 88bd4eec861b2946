// The thread pool: forEach calls each item once on any number of threads,
// also from jobs that keep every worker busy, and the pool's end runs the
// jobs still posted.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "base/kivoThreadPool.h"

TEST(kivoThreadPool, ForEachCallsEveryItemOnce)
{
    for (int threads : {1, 2, 8}) {
        kivoThreadPool pool(threads);
        EXPECT_EQ(pool.threadCount(), threads);
        for (int count : {0, 1, 7, 1000}) {
            std::vector<std::atomic<int>> calls(static_cast<size_t>(count));
            for (std::atomic<int>& c : calls)
                c = 0;
            pool.forEach(count, [&](int i) { ++calls[static_cast<size_t>(i)]; });
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(calls[static_cast<size_t>(i)], 1) << threads << " threads, item " << i;
        }
    }
}

TEST(kivoThreadPool, ForEachInJobsThatHoldEveryWorkerEnds)
{
    // more jobs than workers, each a loop of its own: a loop whose helpers
    // wait behind the other jobs is finished by its caller
    kivoThreadPool pool(2);
    const int jobs = 6, items = 200;
    std::atomic<int> total(0);
    std::mutex lock;
    std::condition_variable finished;
    int done = 0;
    for (int j = 0; j < jobs; ++j) {
        pool.post([&]() {
            pool.forEach(items, [&](int) { ++total; });
            std::lock_guard<std::mutex> hold(lock);
            ++done;
            finished.notify_all();
        });
    }
    std::unique_lock<std::mutex> hold(lock);
    finished.wait(hold, [&]() { return done == jobs; });
    EXPECT_EQ(total, jobs * items);
}

TEST(kivoThreadPool, BoundsItsWorkersAndRunsWhatIsPostedBeforeItsEnd)
{
    EXPECT_EQ(kivoThreadPool(0).threadCount(), 1);
    EXPECT_EQ(kivoThreadPool(100000).threadCount(), kivoThreadPool::MOST_THREADS);
    std::atomic<int> ran(0);
    {
        kivoThreadPool pool(3);
        for (int i = 0; i < 50; ++i)
            pool.post([&]() { ++ran; });
    }
    EXPECT_EQ(ran, 50);
}
