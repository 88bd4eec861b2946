// kivoThreadPool: a fixed set of worker threads that run posted jobs in the
// order they were posted, and a loop whose items the caller and the workers
// share (forEach). The VRML writers format colour groups and the ranges of a
// large group with it; nothing of it is seen outside the library.
#ifndef KIVO_THREAD_POOL_H
#define KIVO_THREAD_POOL_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class kivoThreadPool {
public:
    // The most workers a pool starts, whatever it is asked for.
    static constexpr int MOST_THREADS = 64;

    // Starts threads workers (1 to MOST_THREADS; below 1 counts as 1,
    // above as MOST_THREADS).
    explicit kivoThreadPool(int threads);
    // Runs every job still posted, then joins the workers.
    ~kivoThreadPool();
    kivoThreadPool(const kivoThreadPool&) = delete;
    kivoThreadPool& operator=(const kivoThreadPool&) = delete;

    int threadCount() const { return static_cast<int>(workers.size()); }

    // Queues job behind every job posted before it; a free worker runs it.
    void post(std::function<void()> job);

    // body(0) to body(count - 1), each once, on the calling thread and on
    // workers that are free; returns when every call has returned. The
    // caller takes items itself until none is left, so a job may call it
    // without waiting on workers that are busy elsewhere.
    void forEach(int count, const std::function<void(int)>& body);

private:
    void work();

    std::vector<std::thread> workers;
    std::deque<std::function<void()>> jobs; // posted, not yet taken
    std::mutex lock;                        // guards jobs and stopping
    std::condition_variable posted;         // a job was posted, or the pool stops
    bool stopping;                          // the destructor has begun
};

#endif
