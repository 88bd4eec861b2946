// kivoThreadPool: the workers' loop and the shared loop of forEach.
#include "base/kivoThreadPool.h"

#include <atomic>
#include <memory>

namespace {

// The state of one forEach, shared with the workers that help: one that
// starts after every item was taken finds none left and leaves, so the
// state outlives the call that made it.
struct SharedLoop {
    int count = 0;
    const std::function<void(int)>* body = nullptr; // valid while items are left
    std::atomic<int> next{0};                       // the next item to take
    int finished = 0;                               // items whose call returned
    std::mutex lock;                                // guards finished
    std::condition_variable allFinished;

    // Takes and runs items until none is left.
    void run()
    {
        int done = 0;
        for (int i = next++; i < count; i = next++) {
            (*body)(i);
            ++done;
        }
        if (done == 0)
            return;
        std::lock_guard<std::mutex> hold(lock);
        finished += done;
        if (finished == count)
            allFinished.notify_all();
    }
};

} // namespace

kivoThreadPool::kivoThreadPool(int threads) : stopping(false)
{
    if (threads < 1)
        threads = 1;
    if (threads > MOST_THREADS)
        threads = MOST_THREADS;
    workers.reserve(static_cast<size_t>(threads));
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([this]() { work(); });
}

kivoThreadPool::~kivoThreadPool()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    posted.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

void kivoThreadPool::post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        jobs.push_back(std::move(job));
    }
    posted.notify_one();
}

void kivoThreadPool::work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> hold(lock);
            posted.wait(hold, [this]() { return stopping || !jobs.empty(); });
            if (jobs.empty())
                return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job();
    }
}

void kivoThreadPool::forEach(int count, const std::function<void(int)>& body)
{
    if (count <= 0)
        return;
    std::shared_ptr<SharedLoop> loop = std::make_shared<SharedLoop>();
    loop->count = count;
    loop->body = &body;
    // helpers for the items beyond the caller's first
    int helpers = count - 1 < threadCount() ? count - 1 : threadCount();
    for (int i = 0; i < helpers; ++i)
        post([loop]() { loop->run(); });
    loop->run();
    std::unique_lock<std::mutex> hold(loop->lock);
    loop->allFinished.wait(hold, [&]() { return loop->finished == loop->count; });
}
