// kivoParallelEntities: the section cut at entity starts, each chunk read
// with pread and parsed by a worker in turn, the entities taken back in file
// order. Every chunk is checked to end exactly where the next begins, so
// that the chain of chunks is the one-thread read's own cut; whatever does
// not check out is left to that read. The run on the LINE drawing takes
// 0.58 of its one-thread time on two threads and 0.49 on eight (0.45 s ->
// 0.22 s), where the conversion on the calling thread is what is left; the
// binary plant 0.78 of it on eight, where the walk of its pairs is a tenth
// of that thread's work.
#include "model/kivoParallelEntities.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/kivoDiagnostics.h"
#include "base/kivoThreadPool.h"
#include "entities/kivoEntity.h"
#include "entities/kivoPolyline.h"
#include "io/kivoReader.h"
#include "model/kivoBlock.h"
#include "model/kivoDrawing.h"
#include "model/kivoEntityFactory.h"
#include "model/kivoEntitySink.h"
#include "model/kivoInsert.h"
#include "model/kivoLayer.h"

// Half a megabyte: as fast as larger chunks, and what eight workers hold
// ahead of the conversion stays a fraction of the drawing (the plant's peak
// at eight threads: 65.8 MB with chunks of 1 MB, 53.2 MB with these).
size_t kivoParallelEntities::chunkBytes = size_t(512) << 10;

namespace {

// A chunk that finds no entity start to end at grows up to this size; a
// larger one (an entity of more bytes, a file without line feeds) is left
// to the one-thread read.
const size_t MOST_CHUNK_BYTES = size_t(64) << 20;

// The bytes before a cut read first to find an entity start in.
const size_t CUT_WINDOW = 4096;

// The bytes of a binary file read at once to walk its pairs in.
const size_t BINARY_WINDOW = size_t(256) << 10;

// Chunks cut ahead of the one being offered: one per worker, and at least
// this many, so that few workers do not wait for the offering thread. More
// keep no worker busier and hold more of the drawing (on the LINE drawing
// two per worker of eight add a fifth to the peak, and no speed).
const int LEAST_CHUNKS_AHEAD = 4;

const size_t NOT_FOUND = static_cast<size_t>(-1);

// How far ahead of the entity being offered its followers are fetched.
const size_t PREFETCHED = 8;

// The entities offered between two calls of the reader's progress display.
const size_t PROGRESS_STEP = 256;

// Bytes of the file, grown without clearing what is read over anyway.
struct Bytes {
    unsigned char* data = nullptr;
    size_t size = 0, capacity = 0;

    Bytes() = default;
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    ~Bytes() { std::free(data); }
    bool reserve(size_t wanted)
    {
        if (wanted <= capacity)
            return true;
        void* grown = std::realloc(data, wanted);
        if (!grown)
            return false;
        data = static_cast<unsigned char*>(grown);
        capacity = wanted;
        return true;
    }
};

// One piece of the section: whole entities, then the group 0 line that
// opens the next piece (or the ENDSEC), so that the last entity's read
// ends on its group 0 as it does in the file.
struct Chunk {
    long long offset = 0;          // its bytes in the file: from offset to end
    long long end = 0;
    long long resume = -1;         // where the read goes on after the chunk: its closing group 0
                                   // line, or past the ENDSEC line; -1 for the file's last bytes
    std::vector<kivoEntity*> entities; // in file order
    std::vector<const char*> layersMade; // the names of the layers their reads made, in order
    std::vector<size_t> layersBy;  // the count of those made by each entity and the ones before
    int lines = 0;                 // line ends before resume
    std::vector<kivoEntity*> spent; // those the sink is done with, for their worker to destroy
    int worker = 0;                // the one that parses it
    bool parsed = false;           // the worker is done with it
    bool retired = false;          // given back to its worker, to be destroyed there
    bool readExactly = false;      // as the one-thread read: no message, ends at resume
    bool endsSection = false;      // holds the ENDSEC of the section

    Chunk() = default;
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;
    ~Chunk()
    {
        for (kivoEntity* entity : entities)
            destroyEntity(entity, nullptr);
        for (kivoEntity* entity : spent)
            destroyEntity(entity, nullptr);
    }
};

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t';
}

// Whether the line [at, end) (its line feed left out) is a group code 0.
bool isZeroLine(const unsigned char* at, const unsigned char* end)
{
    while (at < end && isBlank(*at))
        ++at;
    if (at == end || *at != '0')
        return false;
    ++at;
    while (at < end && isBlank(*at))
        ++at;
    while (at < end && *at == '\r')
        ++at;
    return at == end;
}

// The text of the line [at, end) as a name: blanks before it skipped, up to
// its carriage return.
const unsigned char* nameOf(const unsigned char* at, const unsigned char* end, size_t& length)
{
    while (at < end && isBlank(*at))
        ++at;
    const unsigned char* nameEnd = at;
    while (nameEnd < end && *nameEnd != '\r')
        ++nameEnd;
    length = static_cast<size_t>(nameEnd - at);
    return at;
}

bool isName(const unsigned char* name, size_t length, const char* text)
{
    return length == std::strlen(text) && std::memcmp(name, text, length) == 0;
}

// Whether a group 0 line followed by the line [at, end) may open a chunk:
// the line is a name, not a number (after a value "0" comes a group code),
// and names no entity that the one before reads as its own (VERTEX, ATTRIB,
// SEQEND) nor the section's end.
bool opensChunk(const unsigned char* at, const unsigned char* end)
{
    size_t length = 0;
    const unsigned char* name = nameOf(at, end, length);
    if (length == 0)
        return false;
    size_t digits = name[0] == '-' || name[0] == '+' ? 1 : 0;
    while (digits < length && name[digits] >= '0' && name[digits] <= '9')
        ++digits;
    while (digits < length && isBlank(name[digits]))
        ++digits;
    if (digits == length)
        return false;
    return !isName(name, length, "VERTEX") && !isName(name, length, "ATTRIB") && !isName(name, length, "SEQEND") &&
           !isName(name, length, "ENDSEC");
}

// The line feed before the byte at (exclusive) in [data, at), or null.
const unsigned char* lineFeedBefore(const unsigned char* data, const unsigned char* at)
{
    return at > data ? static_cast<const unsigned char*>(memrchr(data, '\n', static_cast<size_t>(at - data)))
                     : nullptr;
}

// The last group 0 line in data[0, size) that may open a chunk, its name
// line whole and a line feed before it: its offset (and in lineEnd the
// offset after its line feed), or NOT_FOUND.
size_t findLastChunkStart(const unsigned char* data, size_t size, size_t& lineEnd)
{
    const unsigned char* nameFeed = lineFeedBefore(data, data + size);
    const unsigned char* zeroFeed = nameFeed ? lineFeedBefore(data, nameFeed) : nullptr;
    while (zeroFeed) {
        const unsigned char* before = lineFeedBefore(data, zeroFeed);
        if (!before)
            return NOT_FOUND;
        if (isZeroLine(before + 1, zeroFeed) && opensChunk(zeroFeed + 1, nameFeed)) {
            lineEnd = static_cast<size_t>(zeroFeed + 1 - data);
            return static_cast<size_t>(before + 1 - data);
        }
        nameFeed = zeroFeed;
        zeroFeed = before;
    }
    return NOT_FOUND;
}

// Reads the bytes [offset, end) of the file into bytes; false when the
// file gives fewer.
bool readRange(int file, long long offset, long long end, Bytes& bytes)
{
    size_t wanted = static_cast<size_t>(end - offset);
    if (!bytes.reserve(wanted))
        return false;
    bytes.size = 0;
    while (bytes.size < wanted) {
        ssize_t got = pread(file, bytes.data + bytes.size, wanted - bytes.size,
                            static_cast<off_t>(offset + static_cast<long long>(bytes.size)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes.size += static_cast<size_t>(got);
    }
    return true;
}

// Cuts the section into chunks of about chunkBytes. In an ASCII file it
// reads only the bytes before each cut, where it looks for the last entity
// start (the workers read their chunks themselves). Binary pairs cannot be
// told from an arbitrary offset: there it walks every pair from the
// section's start, skipping each value by its code's size.
class Cutter {
public:
    // codeBytes: 0 for ASCII, else the size of a binary file's group codes.
    Cutter(int descriptor, long long offset, int codeBytes)
        : file(descriptor), start(offset), size(-1), binaryCodes(codeBytes), seenFrom(0)
    {
        struct stat status;
        if (fstat(file, &status) == 0)
            size = static_cast<long long>(status.st_size);
        for (int code = 0; code < VALUE_SIZES; ++code)
            valueSizes[code] = static_cast<signed char>(kivoReader::binaryValueSize(code));
    }

    // The next chunk into chunk: up to the last entity start before start +
    // chunkBytes (binary: the first after it, or past the ENDSEC), or the
    // rest of the file whole (resume -1); false at the file's end, and when
    // no entity start comes in MOST_CHUNK_BYTES or the file cannot be read.
    bool next(Chunk& chunk)
    {
        if (start < 0 || start >= size)
            return false;
        if (binaryCodes > 0)
            return nextBinary(chunk);
        long long cut = start;
        for (;;) {
            long long previous = cut;
            cut += static_cast<long long>(kivoParallelEntities::chunkBytes);
            if (cut >= size) {
                give(chunk, size, -1);
                return true;
            }
            // ever longer looks before the cut, back to what the last look
            // saw; then a farther cut
            long long floor = previous - static_cast<long long>(CUT_WINDOW) > start
                                  ? previous - static_cast<long long>(CUT_WINDOW)
                                  : start;
            for (long long window = CUT_WINDOW;; window *= 2) {
                long long from = cut - window > floor ? cut - window : floor;
                if (!readRange(file, from, cut, seen))
                    return false;
                size_t lineEnd = 0;
                size_t found = findLastChunkStart(seen.data, seen.size, lineEnd);
                if (found != NOT_FOUND) {
                    give(chunk, from + static_cast<long long>(lineEnd), from + static_cast<long long>(found));
                    return true;
                }
                if (from == floor)
                    break;
            }
            if (cut - start >= static_cast<long long>(MOST_CHUNK_BYTES))
                return false;
        }
    }

private:
    void give(Chunk& chunk, long long end, long long next)
    {
        chunk.offset = start;
        chunk.end = end;
        chunk.resume = next;
        start = next;
    }

    // The bytes [at, at + count) of the file in seen (read on from at when
    // they are not), or null when the file has fewer.
    const unsigned char* bytesAt(long long at, size_t count)
    {
        if (at < seenFrom || at + static_cast<long long>(count) > seenFrom + static_cast<long long>(seen.size)) {
            if (at + static_cast<long long>(count) > size)
                return nullptr;
            size_t wanted = count > BINARY_WINDOW ? count : BINARY_WINDOW;
            long long end = at + static_cast<long long>(wanted) < size ? at + static_cast<long long>(wanted) : size;
            if (!readRange(file, at, end, seen))
                return nullptr;
            seenFrom = at;
        }
        return seen.data + (at - seenFrom);
    }

    // The binary pair at at: its group code (and in at the offset after
    // it), and the offset after its value: -1 when the file ends in it, -2
    // for a text longer than MOST_CHUNK_BYTES.
    // A group 0's text is given in name.
    long long skipPair(long long& at, int& code, const unsigned char*& name, size_t& length)
    {
        const unsigned char* bytes = bytesAt(at, static_cast<size_t>(binaryCodes));
        if (!bytes)
            return -1;
        code = binaryCodes == 2 ? bytes[0] | bytes[1] << 8 : bytes[0];
        at += binaryCodes;
        if (code == 255) {
            // an escaped code: a signed 16-bit word follows
            if (!(bytes = bytesAt(at, 2)))
                return -1;
            code = static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
            at += 2;
        }
        int valueSize = static_cast<unsigned>(code) < static_cast<unsigned>(VALUE_SIZES)
                            ? valueSizes[code]
                            : kivoReader::binaryValueSize(code);
        if (valueSize > 0)
            return at + valueSize <= size ? at + valueSize : -1;
        if (valueSize < 0) {
            if (!(bytes = bytesAt(at, 1)))
                return -1;
            return at + 1 + bytes[0] <= size ? at + 1 + bytes[0] : -1;
        }
        // text up to its zero byte: in the bytes read already, else in ever
        // larger reads from it
        for (size_t window = BINARY_WINDOW;; window *= 2) {
            if (window > 2 * MOST_CHUNK_BYTES)
                return -2;
            long long seenEnd = seenFrom + static_cast<long long>(seen.size);
            size_t count = at >= seenFrom && at < seenEnd ? static_cast<size_t>(seenEnd - at)
                           : at + static_cast<long long>(window) < size ? window
                                                                          : static_cast<size_t>(size - at);
            if (count == 0 || !(bytes = bytesAt(at, count)))
                return -1;
            const void* zero = std::memchr(bytes, '\0', count);
            if (zero) {
                name = bytes;
                length = static_cast<size_t>(static_cast<const unsigned char*>(zero) - bytes);
                return at + static_cast<long long>(length) + 1;
            }
            if (at + static_cast<long long>(count) >= size)
                return -1;
            // not in the bytes read: read from the text's start
            seen.size = 0;
        }
    }

    // Walks the pairs from start: the chunk ends before the first group 0
    // that may open one once it holds chunkBytes, or past the ENDSEC; the
    // rest of the file whole when it ends first.
    bool nextBinary(Chunk& chunk)
    {
        long long at = start;
        for (;;) {
            long long pair = at;
            int code = 0;
            const unsigned char* name = nullptr;
            size_t length = 0;
            long long after = skipPair(at, code, name, length);
            if (after == -2)
                return false;
            if (after < 0) {
                give(chunk, size, -1);
                return true;
            }
            if (code == 0) {
                if (isName(name, length, "ENDSEC")) {
                    give(chunk, after, -1);
                    return true;
                }
                if (pair - start >= static_cast<long long>(kivoParallelEntities::chunkBytes) && length > 0 &&
                    !isName(name, length, "VERTEX") && !isName(name, length, "ATTRIB") &&
                    !isName(name, length, "SEQEND")) {
                    give(chunk, at, pair);
                    return true;
                }
            }
            if (after - start >= static_cast<long long>(MOST_CHUNK_BYTES))
                return false;
            at = after;
        }
    }

    int file;
    long long start;  // the next chunk's offset in the file
    long long size;   // the file's, or -1
    int binaryCodes;  // 0 for ASCII, else the bytes of a binary group code
    Bytes seen;       // the bytes before a cut (ASCII), or those walked (binary)
    long long seenFrom; // binary: the offset of seen's first byte
    // binaryValueSize of the codes a file holds most, looked up in the walk
    static const int VALUE_SIZES = 1072;
    signed char valueSizes[VALUE_SIZES];
};

// The section's read loop on a chunk: true when it read every entity and
// ended on the chunk's closing group 0 or read the section's ENDSEC (then
// chunk.endsSection), with nothing held after it.
bool readChunkEntities(kivoReader& reader, kivoDrawing& scratch, Chunk& chunk)
{
    int layers = scratch.layerCount();
    for (;;) {
        int code = 0;
        if (!reader.readGroupCode(code) || code != 0)
            return false;
        if (reader.atEndOfInput())
            return !reader.hasComment() && chunk.resume >= 0;
        const char* name = reader.readString();
        if (!name)
            return false;
        if (std::strcmp(name, "ENDSEC") == 0) {
            long long after = reader.nextOffset();
            chunk.endsSection = true;
            chunk.resume = chunk.offset + after;
            return !reader.hasComment() && after >= 0;
        }
        kivoEntity* entity = createEntity(name, nullptr);
        if (!entity)
            return false;
        chunk.entities.push_back(entity);
        if (!entity->read(reader) || kivoBlock::isOrHoldsBlock(entity))
            return false;
        for (; layers < scratch.layerCount(); ++layers)
            chunk.layersMade.push_back(scratch.layerAt(layers)->name);
        chunk.layersBy.push_back(chunk.layersMade.size());
    }
}

void countMessage(const char*, size_t, void* userData)
{
    ++*static_cast<int*>(userData);
}

// A worker's job: reads chunk's bytes into bytes and parses them with
// reader into the worker's scratch drawing, its messages counted and
// dropped. codeBytes: 0 for ASCII, else the size of a binary group code.
void parseChunk(int file, int codeBytes, Chunk& chunk, Bytes& bytes, kivoReader& reader, kivoDrawing& scratch)
{
    if (!readRange(file, chunk.offset, chunk.end, bytes))
        return;
    int printed = 0;
    kivoDiagnostics::setSink(countMessage, &printed);
    bool opened = false;
    if (codeBytes > 0) {
        opened = reader.openBinaryMemory(bytes.data, bytes.size, codeBytes == 2);
    } else {
        opened = reader.openMemory(bytes.data, bytes.size);
        // the leading bytes that an open takes for a mark of its own are text in a section
        const unsigned char* leading = reader.leadingBytes();
        opened = opened && !reader.isBinary() &&
                 !(reader.leadingByteCount() >= 3 && leading[0] == 0xEF && leading[1] == 0xBB && leading[2] == 0xBF);
    }
    reader.attachDrawing(&scratch, nullptr);
    reader.keepComments(true);
    bool read = opened && readChunkEntities(reader, scratch, chunk);
    kivoDiagnostics::setSink(nullptr, nullptr);
    chunk.readExactly = read && printed == 0;
    // the closing group 0 (a line, or a binary code's bytes) is the next chunk's first
    chunk.lines = chunk.endsSection ? reader.lineNumber() : reader.lineNumber() - (codeBytes > 0 ? codeBytes : 1);
}

// Binds entity, read into scratch, to drawing's layers and blocks as its
// read there would have: its layer and those of its vertices, attributes
// and SEQEND by name, an INSERT's block through bindName.
void moveEntity(kivoEntity* entity, kivoDrawing& drawing)
{
    if (!entity)
        return;
    if (entity->layer != defaultLayer()) {
        kivoLayer* layer = drawing.addLayer(entity->layer->name, 7, 0);
        entity->layer = layer ? layer : defaultLayer();
    }
    if (entity->classId() == KIVO_POLYLINE_ID) {
        kivoPolyline* polyline = static_cast<kivoPolyline*>(entity);
        for (int i = 0; i < polyline->numCoordVertices; ++i)
            moveEntity(polyline->coordVertices[i], drawing);
        for (int i = 0; i < polyline->numFaceRecords; ++i)
            moveEntity(polyline->faceRecords[i], drawing);
        for (int i = 0; i < polyline->numFrameVertices; ++i)
            moveEntity(polyline->frameVertices[i], drawing);
        moveEntity(polyline->seqend, drawing);
    } else if (entity->classId() == KIVO_INSERT_ID) {
        kivoInsert* insert = static_cast<kivoInsert*>(entity);
        if (insert->blockName)
            insert->bindName(&drawing, insert->blockName);
        for (int i = 0; i < insert->attributeCount; ++i)
            moveEntity(insert->attributes[i], drawing);
        moveEntity(insert->seqEnd, drawing);
    }
}

// The chunks on their way: cut on the calling thread, parsed by workers in
// turn, taken back in file order and handed back to the worker that parsed
// them, which destroys their entities where it made them (freed on another
// thread, they cost the C library's locks more than their read).
class Pipeline {
public:
    // codeBytes: 0 for an ASCII file, else the size of its binary group codes.
    Pipeline(int descriptor, long long offset, int threads, int codeBytes)
        : file(descriptor), binaryCodes(codeBytes), cutter(descriptor, offset, codeBytes), stopping(false), cutToEnd(false), cutCount(0), given(nullptr)
    {
        int count = threads < 1 ? 1 : threads > kivoThreadPool::MOST_THREADS ? kivoThreadPool::MOST_THREADS : threads;
        most = count > LEAST_CHUNKS_AHEAD ? count : LEAST_CHUNKS_AHEAD;
        for (int i = 0; i < count; ++i)
            workers.emplace_back(new Worker);
        for (auto& worker : workers) {
            Worker* own = worker.get();
            own->thread = std::thread([this, own]() { work(*own); });
        }
    }
    // The chunk given last goes back to its worker; the chunks not parsed
    // yet are skipped; the workers end once their jobs are done.
    ~Pipeline()
    {
        retireGiven();
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        for (auto& worker : workers)
            worker->posted.notify_one();
        for (auto& worker : workers)
            worker->thread.join();
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // The next chunk in file order once parsed, or null when no chunk is
    // cut after the last one given; the one given before goes back to its
    // worker.
    Chunk* next()
    {
        retireGiven();
        cutAhead();
        if (queue.empty())
            return nullptr;
        given = queue.front().release();
        queue.pop_front();
        std::unique_lock<std::mutex> hold(lock);
        done.wait(hold, [this]() { return given->parsed; });
        return given;
    }

private:
    struct Worker {
        std::thread thread;
        std::deque<Chunk*> jobs;  // to parse or, retired, to destroy
        std::condition_variable posted; // a job came, or the pipeline stops
        Bytes bytes;              // the chunk being parsed
        kivoReader reader;        // its reader, opened on bytes for each chunk
        kivoDrawing scratch;      // what its reads make layers and block names in; what
                                  // the entities point at stays until they are bound anew
    };

    void retireGiven()
    {
        if (!given)
            return;
        Worker& worker = *workers[static_cast<size_t>(given->worker)];
        {
            std::lock_guard<std::mutex> hold(lock);
            given->retired = true;
            worker.jobs.push_back(given);
        }
        given = nullptr;
        worker.posted.notify_one();
    }

    void cutAhead()
    {
        while (!cutToEnd && static_cast<int>(queue.size()) < most) {
            std::unique_ptr<Chunk> chunk(new Chunk);
            if (!cutter.next(*chunk)) {
                cutToEnd = true;
                return;
            }
            cutToEnd = chunk->resume < 0;
            chunk->worker = static_cast<int>(cutCount++ % workers.size());
            Chunk* job = chunk.get();
            queue.push_back(std::move(chunk));
            Worker& worker = *workers[static_cast<size_t>(job->worker)];
            {
                std::lock_guard<std::mutex> hold(lock);
                worker.jobs.push_back(job);
            }
            worker.posted.notify_one();
        }
    }

    void work(Worker& worker)
    {
        for (;;) {
            Chunk* chunk = nullptr;
            bool skip = false;
            {
                std::unique_lock<std::mutex> hold(lock);
                worker.posted.wait(hold, [this, &worker]() { return stopping || !worker.jobs.empty(); });
                if (worker.jobs.empty())
                    return;
                chunk = worker.jobs.front();
                worker.jobs.pop_front();
                skip = stopping;
                if (chunk->retired) {
                    hold.unlock();
                    delete chunk;
                    continue;
                }
            }
            if (!skip)
                parseChunk(file, binaryCodes, *chunk, worker.bytes, worker.reader, worker.scratch);
            {
                std::lock_guard<std::mutex> hold(lock);
                chunk->parsed = true;
            }
            done.notify_all();
        }
    }

    int file;
    int binaryCodes;                   // 0 for ASCII, else the bytes of a group code
    Cutter cutter;
    std::mutex lock;                   // guards the workers' jobs, stopping and each chunk's parsed
    std::condition_variable done;      // a chunk is parsed
    bool stopping;                     // the workers skip what they have not parsed yet
    std::vector<std::unique_ptr<Worker>> workers;
    int most;                          // chunks cut ahead at most
    bool cutToEnd;                     // no chunk is cut after the queue's last
    size_t cutCount;                   // chunks cut so far
    std::deque<std::unique_ptr<Chunk>> queue; // cut and not yet given, in file order
    Chunk* given;                      // the chunk next() gave last, until it is retired
};

} // namespace

bool kivoParallelEntities::read(kivoReader& reader, kivoDrawing& drawing, kivoEntitySink& sink, int threads,
                                kivoList<kivoEntity*>& kept)
{
    assert(!drawing.arena() && reader.holdsNothing());
    long long offset = reader.nextOffset();
    int line = reader.lineNumber();
    // a stream that cannot seek is read on one thread, from where it stands
    if (offset < 0 || reader.fileDescriptor() < 0 || !reader.continueAt(offset, line))
        return false;
    Pipeline pipeline(reader.fileDescriptor(), offset, threads,
                      reader.isBinary() ? (reader.hasTwoByteGroupCodes() ? 2 : 1) : 0);
    bool ended = false;
    while (Chunk* chunk = pipeline.next()) {
        if (!chunk->readExactly)
            break;
        // the layers in the order the chunk's read made them, then each
        // entity bound to them and offered
        chunk->spent.reserve(chunk->entities.size());
        sink.spentEntities = &chunk->spent;
        size_t layer = 0;
        size_t count = chunk->entities.size();
        for (size_t i = 0; i < count; ++i) {
            // a progress display goes on by the entities offered
            if (i % PROGRESS_STEP == 0)
                reader.showProgress(chunk->offset + (chunk->resume - chunk->offset) * static_cast<long long>(i) /
                                                        static_cast<long long>(count));
            for (; layer < chunk->layersBy[i]; ++layer)
                drawing.addLayer(chunk->layersMade[layer], 7, 0);
            // entities come from another core's cache: the next ones are asked for ahead
            if (i + PREFETCHED < count)
                __builtin_prefetch(chunk->entities[i + PREFETCHED]);
            kivoEntity* entity = chunk->entities[i];
            chunk->entities[i] = nullptr;
            moveEntity(entity, drawing);
            if (!sink.take(entity))
                kept.append(entity);
        }
        sink.spentEntities = nullptr;
        offset = chunk->resume;
        reader.showProgress(offset);
        long long lines = static_cast<long long>(line) + chunk->lines;
        line = lines < INT32_MAX ? static_cast<int>(lines) : INT32_MAX;
        ended = chunk->endsSection;
        if (ended)
            break;
    }
    // the reader goes on after the last chunk offered (a stream that seeks
    // once seeks again)
    return reader.continueAt(offset, line) && ended;
}
