// kivoTextQueue: blocks of text under one lock, the writer woken per block.
#include "convert/vrml/kivoTextQueue.h"

void kivoTextQueue::push(const char* text, size_t length)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        blocks.emplace_back(text, length);
    }
    changed.notify_one();
}

void kivoTextQueue::close()
{
    // notified under the lock: the writer may destroy the queue as soon as
    // it sees it closed
    std::lock_guard<std::mutex> hold(lock);
    closed = true;
    changed.notify_one();
}

bool kivoTextQueue::take(std::string& block)
{
    std::unique_lock<std::mutex> hold(lock);
    changed.wait(hold, [this]() { return closed || !blocks.empty(); });
    if (blocks.empty())
        return false;
    block.swap(blocks.front());
    blocks.pop_front();
    return true;
}
