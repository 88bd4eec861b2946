// kivoTextQueue: the text of one colour group on its way from the thread
// that formats it (kivoVrmlText's flushes) to the thread that writes the
// file, in blocks taken in the order they were given. It holds at most
// about MOST_HELD bytes: the formatting thread waits for the writer beyond
// that, so that groups formatted ahead of their turn hold little text.
#ifndef KIVO_TEXT_QUEUE_H
#define KIVO_TEXT_QUEUE_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

class kivoTextQueue {
public:
    // The bytes a queue holds before push waits for take.
    static constexpr size_t MOST_HELD = size_t(1) << 20;

    kivoTextQueue() : held(0), closed(false) {}
    kivoTextQueue(const kivoTextQueue&) = delete;
    kivoTextQueue& operator=(const kivoTextQueue&) = delete;

    // The formatting side: block's text as the next block, once the queue
    // holds less than MOST_HELD bytes; block is left empty, with the storage
    // of a block the writer is done with when there is one, so that the
    // blocks' memory is reused rather than fetched (and paged in) anew.
    // close once the last block has been given.
    void push(std::string& block);
    void close();

    // The writing side: the next block into block, waiting for one while
    // the queue is open (block's old storage kept for push); false once the
    // queue is closed and every block has been taken.
    bool take(std::string& block);

private:
    std::deque<std::string> blocks; // given, not yet taken
    std::deque<std::string> spares; // storage of blocks written, for push
    size_t held;                    // their bytes
    bool closed;                    // no block follows
    std::mutex lock;                // guards blocks, held and closed
    std::condition_variable given;  // a block was given, or the queue closed
    std::condition_variable taken;  // a block was taken
};

#endif
