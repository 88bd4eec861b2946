// Fuzz target: a whole drawing read with and without an arena, walked with
// every option, and every section written to a null stream; then the whole
// drawing written as DXF, copied, read back and written again, which must
// give the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzzInput.h"
#include "io/kivoReader.h"
#include "io/kivoRecord.h"
#include "io/kivoWriter.h"
#include "model/kivoDrawing.h"
#include "model/kivoSection.h"

namespace {

// Block fan-out expands a few kilobytes to 2^40 visits; the walk is stopped
// after 65536, as the converter's budget stops it. Once refused, every
// later entity is refused too (a refused BLOCK still hands over its ENDBLK).
const long long MAX_VISITS = 1 << 16;

bool countEntity(const kivoTraversalState&, kivoEntity*, void* userData)
{
    long long& visited = *static_cast<long long*>(userData);
    return ++visited <= MAX_VISITS;
}

// The drawing as kivoDrawing::write gives it, in a buffer the caller frees;
// null when the write reports a failure.
char* writeToMemory(const kivoDrawing& drawing, size_t& size)
{
    char* text = nullptr;
    size = 0;
    FILE* stream = open_memstream(&text, &size);
    if (!stream)
        return nullptr;
    kivoWriter writer(stream);
    bool written = drawing.write(writer);
    std::fclose(stream);
    if (!written) {
        std::free(text);
        return nullptr;
    }
    return text;
}

// The drawing that text reads as, written again; null when the write fails
// or, unless mustReadBack, when the text does not read back. A written text
// that does not read back is a fault, but for the first write of a binary
// drawing: its strings can hold what ASCII DXF cannot carry (a group 0 name
// that starts with a blank or a control character, which the ASCII reader
// drops), and the writer does not refuse those yet.
char* rewrite(const char* text, size_t size, bool useArena, bool mustReadBack, size_t& secondSize)
{
    FILE* stream = openFuzzInput(reinterpret_cast<const uint8_t*>(text), size);
    kivoReader reader;
    kivoDrawing again(useArena);
    bool readBack = stream && reader.openStream(stream) && again.read(reader);
    if (stream)
        std::fclose(stream);
    if (!readBack) {
        if (!mustReadBack)
            return nullptr;
        std::fprintf(stderr, "the written drawing does not read back\n");
        std::abort();
    }
    return writeToMemory(again, secondSize);
}

// A drawing reported as written reads back, and writes back to the same
// text; so does a copy of it.
// The text of a binary drawing is compared from its second write on: the
// first gives its strings as ASCII DXF reads them (leading blanks dropped).
void roundTrip(const kivoDrawing& drawing, bool useArena, bool binary)
{
    size_t size = 0;
    char* first = writeToMemory(drawing, size);
    if (!first)
        return;
    // a copy (into the other kind of storage) writes the same text
    kivoDrawing copy(!useArena);
    bool copied = true;
    int comment = 0;
    for (int i = 0; copied && i <= drawing.sectionCount(); ++i) {
        // the comments before each section, then the section
        for (; copied && comment < drawing.commentCount() && drawing.commentPlace(comment) <= i; ++comment) {
            kivoValue text;
            drawing.commentAt(comment)->getValue(text);
            copied = copy.addComment(text.stringValue);
        }
        if (i == drawing.sectionCount())
            break;
        kivoSection* section = drawing.sectionAt(i)->clone(&copy);
        copied = section != nullptr;
        if (copied)
            copy.addSection(section);
    }
    if (copied) {
        size_t copySize = 0;
        char* copyText = writeToMemory(copy, copySize);
        if (!copyText || copySize != size || std::memcmp(first, copyText, size) != 0) {
            std::fprintf(stderr, "a copy of the drawing writes a different text\n");
            std::abort();
        }
        std::free(copyText);
    }
    if (binary) {
        size_t normalSize = 0;
        char* normal = rewrite(first, size, useArena, false, normalSize);
        std::free(first);
        first = normal;
        size = normalSize;
        if (!first)
            return;
    }
    size_t secondSize = 0;
    char* second = rewrite(first, size, useArena, true, secondSize);
    if (!second || secondSize != size || std::memcmp(first, second, size) != 0) {
        std::fprintf(stderr, "the drawing read back writes a different text\n");
        std::abort();
    }
    std::free(second);
    std::free(first);
}

void exercise(const uint8_t* data, size_t size, bool useArena, FILE* sink)
{
    FILE* stream = openFuzzInput(data, size);
    if (!stream)
        return;
    kivoReader reader;
    kivoDrawing drawing(useArena);
    if (reader.openStream(stream) && drawing.read(reader)) {
        long long visited = 0;
        drawing.traverseEntities(countEntity, &visited, true, true, true);
        visited = 0;
        drawing.traverseEntities(countEntity, &visited, false, false, false);
        kivoWriter writer(sink);
        for (int i = 0; i < drawing.sectionCount(); ++i)
            drawing.sectionAt(i)->write(writer);
        roundTrip(drawing, useArena, reader.isBinary());
    }
    std::fclose(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FILE* sink = std::fopen("/dev/null", "wb");
    exercise(data, size, false, sink);
    exercise(data, size, true, sink);
    return 0;
}
