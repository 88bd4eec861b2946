// kivoTextQueue: blocks of text under one lock, each side woken by the other.
#include "convert/vrml/kivoTextQueue.h"

void kivoTextQueue::push(std::string& block)
{
    {
        std::unique_lock<std::mutex> hold(lock);
        taken.wait(hold, [this]() { return held < MOST_HELD; });
        held += block.size();
        blocks.push_back(std::move(block));
        block.clear();
        if (!spares.empty()) {
            block.swap(spares.front());
            spares.pop_front();
        }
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
        if (block.capacity() > 0) {
            block.clear();
            spares.push_back(std::move(block));
        }
        block = std::move(blocks.front());
        blocks.pop_front();
        held -= block.size();
    }
    taken.notify_one();
    return true;
}
