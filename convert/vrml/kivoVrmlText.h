// kivoVrmlText: the buffered text output of the VRML writer. Lines are built
// in a local block and handed to the stream with fwrite when it fills (or,
// for a colour group formatted on a thread of its own, to a kivoTextQueue or
// a string), so that no value goes through a printf call; numbers are
// formatted exactly as "%.8g" and "%d" would print them. Write errors are
// remembered.
#ifndef KIVO_VRML_TEXT_H
#define KIVO_VRML_TEXT_H

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

class kivoTextQueue;
class kivoThreadPool;

// Writes value as printf("%.8g") would ("nan", "-nan", "inf" and "-inf"
// included) at out, which must hold KIVO_REAL_TEXT_SIZE characters; returns
// the end of the text (not terminated).
char* kivoFormatReal(char* out, double value);
// Writes value as printf("%d") would; out holds KIVO_REAL_TEXT_SIZE characters.
char* kivoFormatInt(char* out, int value);

const int KIVO_REAL_TEXT_SIZE = 32;

class kivoVrmlText {
public:
    // Text for stream (not owned, never closed here).
    explicit kivoVrmlText(FILE* stream)
        : stream(stream), queue(nullptr), memory(nullptr), workers(nullptr), used(0), failed(false)
    {
    }
    // Text handed to queue block by block (not owned, never closed here);
    // long lists are formatted in ranges on workers (see ranges) when given.
    kivoVrmlText(kivoTextQueue& queue, kivoThreadPool* workers)
        : stream(nullptr), queue(&queue), memory(nullptr), workers(workers), used(0), failed(false)
    {
    }
    // Text appended to memory.
    explicit kivoVrmlText(std::string& memory)
        : stream(nullptr), queue(nullptr), memory(&memory), workers(nullptr), used(0), failed(false)
    {
    }
    kivoVrmlText(const kivoVrmlText&) = delete;
    kivoVrmlText& operator=(const kivoVrmlText&) = delete;

    void text(const char* s) { text(s, std::strlen(s)); }
    void text(const char* s, size_t length);
    // A number as "%.8g".
    void real(double value)
    {
        room(KIVO_REAL_TEXT_SIZE);
        used = static_cast<size_t>(kivoFormatReal(buffer + used, value) - buffer);
    }
    // A double as the fewest "%.Ng" digits (at most 17) that read back as
    // it; a whole number below 1e15 in full ("%.0f", 0 for -0).
    void exactReal(double value);
    // A number as "%d".
    void integer(int value)
    {
        room(KIVO_REAL_TEXT_SIZE);
        used = static_cast<size_t>(kivoFormatInt(buffer + used, value) - buffer);
    }
    // Room for length more characters (length <= BUFFER_SIZE) at the end of
    // the text, to be written in place; commit(end) then keeps them up to end.
    char* reserve(size_t length)
    {
        room(length);
        return buffer + used;
    }
    void commit(const char* end) { used = static_cast<size_t>(end - buffer); }
    // The text of count items, in order: format(text, begin, end) writes
    // items begin to end - 1 into text. Without workers (or for a short
    // list) one call writes them all here; with workers, ranges of
    // RANGE_ITEMS items are formatted on them into texts of their own and
    // appended in order, a few ranges per worker at a time, so that the
    // text of a one-colour drawing is formatted on every thread.
    void ranges(int count, const std::function<void(kivoVrmlText& text, int begin, int end)>& format);
    // Hands the buffered text to the stream. False when this or any earlier
    // write to the stream failed.
    bool flush();

private:
    // Makes room for length more characters (length <= BUFFER_SIZE).
    void room(size_t length)
    {
        if (used + length > BUFFER_SIZE)
            spill();
    }
    // Hands the buffer on and empties it; a queue's text is gathered into
    // blocks of QUEUE_BLOCK bytes first, so that the writing thread is
    // woken once per block and not per buffer.
    void spill();

    static const size_t BUFFER_SIZE = 16384;
    // Items a range of ranges() holds: the text of a few hundred kilobytes.
    static const int RANGE_ITEMS = 8192;
    static const size_t QUEUE_BLOCK = 262144;
    FILE* stream;              // where the text goes; null: to queue or memory
    kivoTextQueue* queue;      // where a thread's text goes, block by block
    std::string pending;       // the queue's next block, while it is short
    std::string* memory;       // where a range's text goes
    kivoThreadPool* workers;   // what formats the ranges of long lists; may be null
    size_t used;               // characters waiting in buffer
    bool failed;               // a write to the stream failed
    char buffer[BUFFER_SIZE];
};

#endif
