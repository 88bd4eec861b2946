// kivoTextQueue: blocks of text under one lock, each side woken by the other.
#include "convert/vrml/kivoTextQueue.h"

void kivoTextQueue::push(const char* text, size_t length)
{
    {
        std::unique_lock<std::mutex> hold(lock);
        taken.wait(hold, [this]() { return held < MOST_HELD; });
        blocks.emplace_back(text, length);
        held += length;
    }
    given.notify_one();
}

void kivoTextQueue::close()
{
    // notified under the lock: the writer may destroy the queue as soon as
    // it sees it closed
    std::lock_guard<std::mutex> hold(lock);
    closed = true;
    given.notify_one();
}

bool kivoTextQueue::take(std::string& block)
{
    {
        std::unique_lock<std::mutex> hold(lock);
        given.wait(hold, [this]() { return closed || !blocks.empty(); });
        if (blocks.empty())
            return false;
        block.swap(blocks.front());
        blocks.pop_front();
        held -= block.size();
    }
    taken.notify_one();
    return true;
}
